// Banking against the simulated application P (razev_mixer_app) publishing
// the twelve-strip mixer, with the node of this process attached and two
// mix units of eight channels: sixteen slots, a page move, and two channels
// that follow the attention to strip 5 with one re-bank. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;
constexpr uint32_t kSurfaceIsVisible = 11;

TEST(ChannelBankingPeerTest, TwelveStripsOfTheApplicationBankAcrossTwoMixUnitsAndFollowTheAttention)
{
    ASSERT_NE(Razev::GetInstance(), nullptr);
    TempFolder home;
    ASSERT_FALSE(home.Path().empty());
    const std::string persistenceId = "Banking" + std::to_string(::getpid());
    const std::string fixture = FixtureAs(home.Path(), "mixer12.json", "MixerTwelve", persistenceId);
    ASSERT_FALSE(fixture.empty());
    Application p(fixture, home.Path());
    ASSERT_FALSE(p.Line("\"kind\":\"ready\"").empty()) << "P never became ready";

    auto units = std::make_shared<FakeUnitChannels>();
    units->AddUnit(kMixUnit, 8, 8);
    units->AddUnit(kMixUnit, 8, 8);
    FakePersonality& mix = units->Personality(kMixUnit);
    ManagerFixture manager(CNodeManagerSettings{StandardSectionMakers(), home.Path(), nullptr});
    manager.OnWorker([&] { manager.Manager().SetUnits(units); });

    KyNodeBrowser* application = FindApplication(persistenceId);
    ASSERT_NE(application, nullptr) << "P's node was not found";
    const CAppInfo identity = App("localhost", u"Mixer Twelve", uint64_t(p.Pid()));
    manager.OnWorker([&] { manager.Manager().AssignNode(MakeBrowserLink(application), identity, 0); });
    CKyNodeQV2* node = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            manager.OnWorker([&] {
                CKyNodeQV2* focused = manager.Manager().GetFocusedNode();
                node = focused != nullptr && focused->IsAttached() ? focused : nullptr;
            });
            return node != nullptr;
        },
        std::chrono::milliseconds(kLineMs)));

    auto shown = [&] {
        std::vector<int32_t> strips;
        manager.OnWorker([&] {
            for (int32_t channel = 0; channel < 16; ++channel)
                strips.push_back(node->Banking().GetStripNumber(channel));
        });
        return strips;
    };
    manager.OnWorker([&] {
        node->Activate();
        ASSERT_EQ(node->VisibleStrips().size(), 12U);
        EXPECT_EQ(node->Banking().Table().SlotCount(), 16);
        EXPECT_EQ(node->Attention().GetAttentionStrip(), node->VisibleStrips()[0]) << "channel 0's strip";
    });
    EXPECT_EQ(shown(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, -1, -1, -1}));
    // Activation shows every strip on the surface; deactivation hides them.
    auto visibility = [&] {
        std::vector<int32_t> visible;
        manager.OnWorker([&] {
            for (const auto& strip : node->VisibleStrips()) {
                int32_t value = -1;
                EXPECT_EQ(strip->section->Surface().GetAttributeUint32Int32(kSurfaceIsVisible, value), 0);
                visible.push_back(value);
            }
        });
        return visible;
    };
    EXPECT_EQ(visibility(), std::vector<int32_t>(12, 1));

    manager.OnWorker([&] { node->Banking().BankPage(mix, true, true); });
    EXPECT_EQ(shown(), (std::vector<int32_t>{8, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));

    manager.OnWorker([&] {
        node->Banking().BankHome(mix, true);
        node->Banking().AssignStrip(2, -1, u"", CChannelTable::kAssignBlank | CChannelTable::kAssignFollowsAttention);
        node->Banking().AssignStrip(9, -1, u"", CChannelTable::kAssignBlank | CChannelTable::kAssignFollowsAttention);
        mix.moves.clear();
        node->Attention().SetAttentionStrip(5, 0);
        EXPECT_EQ(mix.moves.size(), 1U) << "one re-bank";
        EXPECT_EQ(node->Attention().GetAttentionStrip(), node->VisibleStrips()[5]);
    });
    EXPECT_EQ(shown(), (std::vector<int32_t>{0, 1, 5, 2, 3, 4, 5, 6, 7, 5, 8, 9, 10, 11, -1, -1}));

    // The select LEDs show P's select LED states: moving the attention puts
    // out strip 5's on its three channels and lights strip 7's on the
    // channel it has before the channels that follow the attention move;
    // their re-bank then refreshes every strip shown, which lights strip
    // 7's select LED on its three channels and no other.
    ASSERT_NE(p.Command("setindex strip8 4 1 1").find("\"status\":0"), std::string::npos);
    auto* seventh = dynamic_cast<CKySurfaceQV2ChanStripFader*>(node->VisibleStrips()[7]->section->ChannelStrip());
    ASSERT_NE(seventh, nullptr);
    EXPECT_TRUE(WaitUntil(
        [&] {
            bool selected = false;
            manager.OnWorker([&] { selected = seventh->IsSelected(); });
            return selected;
        },
        std::chrono::milliseconds(kLineMs)));
    manager.OnWorker([&] {
        units->switchLeds.clear();
        node->Attention().SetAttentionStrip(7, 0);
        using Leds = std::vector<std::array<int32_t, 3>>;
        const Leds& leds = units->switchLeds;
        ASSERT_GE(leds.size(), 4U);
        EXPECT_EQ(Leds(leds.begin(), leds.begin() + 4), (Leds{{2, 4, 0}, {6, 4, 0}, {9, 4, 0}, {8, 4, 1}}));
        Leds lit;
        for (auto led = leds.begin() + 4; led != leds.end(); ++led)
            if ((*led)[1] == 4 && (*led)[2] == 1)
                lit.push_back(*led);
        EXPECT_EQ(lit, (Leds{{2, 4, 1}, {8, 4, 1}, {9, 4, 1}}));
    });

    // Selecting a strip P already selects does nothing; another becomes the
    // surface's selected strip.
    manager.OnWorker([&] {
        node->Attention().SetSurfaceSelectedStrip(nullptr);
        node->VisibleStrips()[7]->section->Select();
        EXPECT_EQ(node->Attention().GetSurfaceSelectedStrip(), nullptr);
        node->VisibleStrips()[5]->section->Select();
        EXPECT_EQ(node->Attention().GetSurfaceSelectedStrip(), node->VisibleStrips()[5]);
    });

    manager.OnWorker([&] { node->Deactivate(false); });
    EXPECT_EQ(visibility(), std::vector<int32_t>(12, 0));
    manager.OnWorker([&] { node->Activate(); });
    EXPECT_EQ(visibility(), std::vector<int32_t>(12, 1));
    p.Command("quit");
}

}  // namespace
