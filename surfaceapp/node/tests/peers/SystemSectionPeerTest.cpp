// The system section against the simulated application P (razev_mixer_app)
// publishing a system processor with eighteen switches, a knob and a text
// display of the system layout, with the node of this process attached:
// the preferences of the settings table reach P's switches on activation
// and on a save of the settings,
// P's switch changes come back as node events and settings writes, and the
// bank keys press P's switches while P models them all. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "client/KyPrimitiveControl.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/node/tests/peers/SystemPairPeer.h"
#include "surfaceapp/sections/CKyKnobSetManagerGlobQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;
// P's control ids: switch i is 100 + i, the text display 118.
constexpr int kFirstAppSwitch = 100;

// P's line of its primitive callback for control `id`, primitive
// `primitive`, at `position`; empty when none came.
std::string WaitForPrimitive(Application& p, int id, int primitive, int position)
{
    return p.LineWithAll({"\"callback\":\"primitive\"", "\"b\":" + std::to_string(id) + ",",
                          "\"d\":" + std::to_string(primitive) + ",", "\"position\":" + std::to_string(position)});
}

// The first `count` events with the codes of the system section's refresh,
// in order.
std::vector<std::pair<int32_t, int32_t>> Refreshes(NodeEventLog& log, size_t count)
{
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (const CNodeEvent& event : log.Events()) {
        if ((event.code == 63 || event.code == 18) && event.a == 0 && event.b == 0 && seen.size() < count)
            seen.emplace_back(event.group, event.code);
    }
    return seen;
}

class SystemSectionPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        units_->AddUnit(kMixUnit, 8, 8);
        Start("systemswitches.json", "SystemSwitches");
    }
    // Assigns P's node and waits until the node is attached.
    CKyNodeQV2* Attach() { return AttachAs(u"System Switches"); }
};

TEST_F(SystemSectionPeerTest, ActivationPushesThePreferencesAndTheSwitchesReportBack)
{
    // Every preference differs from the state P starts its switch with (a
    // request for the state a switch holds reaches P as nothing).
    ASSERT_NE(p_->Command("setindex system 102 0 1").find("\"status\":0"), std::string::npos);
    ASSERT_NE(p_->Command("setindex system 105 0 1").find("\"status\":0"), std::string::npos);
    CDeravuSettings::Current()->SetInt(0, 0);   // switch 2
    CDeravuSettings::Current()->SetInt(12, 1);  // switch 6
    CDeravuSettings::Current()->SetInt(11, 0);  // switch 5
    CDeravuSettings::Current()->SetInt(6, 1);   // switch 10
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    CKySurfaceQV2System* system = nullptr;
    manager_.OnWorker([&] {
        system = node->SystemSection();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->GetItemValue(22, 0, nullptr, -1), 0);
        node->Activate();
        EXPECT_TRUE(system->IsAssigned());
        EXPECT_TRUE(system->BankingKeysModelled()) << "P initialises switches 11 to 15";
    });
    ASSERT_NE(system, nullptr);

    // The six preferences, in the order they are pushed.
    for (const auto& [index, value] : std::vector<std::pair<int, int>>{{2, 0}, {3, 1}, {4, 1}, {6, 1}, {5, 0}, {10, 1}})
        EXPECT_FALSE(WaitForPrimitive(*p_, kFirstAppSwitch + index, 0, value).empty()) << "switch " << index;

    // The refresh of the activation: every switch, then the system redraw.
    std::vector<std::pair<int32_t, int32_t>> refresh;
    for (int32_t id = 0; id < CKySurfaceQV2System::kSwitchCount; ++id)
        refresh.emplace_back(id, 63);
    refresh.emplace_back(0, 18);
    EXPECT_EQ(Refreshes(log_, refresh.size()), refresh);

    // Switch 5's second primitive: the event and the "Solo" "Sum" entry.
    ASSERT_NE(p_->Command("setindex system 105 1 1").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(log_.Has({5, 63, 0, 1}));
    EXPECT_TRUE(WaitUntil(
        [&] {
            int32_t sum = -1;
            manager_.OnWorker([&] { CDeravuSettings::Current()->GetInt(CDeravuSettings::kSoloSum, sum); });
            return sum == 1;
        },
        std::chrono::milliseconds(kLineMs)));
    // A bank key's switch and the display.
    ASSERT_NE(p_->Command("setindex system 112 0 1").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(log_.Has({0, -1, 0, 1}));
    ASSERT_NE(p_->Command("setindex system 118 0 1").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(log_.Has({0, 64, 0, 1}));

    // The bank keys press P's switches: step up is switch 14.
    FakePersonality& mix = units_->Personality(kMixUnit);
    manager_.OnWorker([&] {
        mix.moves.clear();
        node->Banking().BankStep(mix, true, true);
    });
    EXPECT_FALSE(WaitForPrimitive(*p_, kFirstAppSwitch + CKySurfaceQV2System::kStepUpSwitch, 0, 1).empty());
    manager_.OnWorker([&] { EXPECT_TRUE(mix.moves.empty()) << "the units did not bank"; });

    // A save of the settings pushes the options through the node manager
    // again: switch 2 follows NotifyDAW.
    manager_.OnWorker([&] {
        CDeravuSettings::Current()->SetInt(0, 1);
        EXPECT_EQ(CDeravuSettings::Current()->Save(), 0);
    });
    EXPECT_FALSE(WaitForPrimitive(*p_, kFirstAppSwitch + 2, 0, 1).empty());
}

TEST_F(SystemSectionPeerTest, WithoutOneBankKeySwitchTheUnitsBankThemselves)
{
    ASSERT_NE(p_->Command("removecontrol system 113").find("\"status\":0"), std::string::npos);
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    FakePersonality& mix = units_->Personality(kMixUnit);
    manager_.OnWorker([&] {
        node->Activate();
        CKySurfaceQV2System* system = node->SystemSection();
        ASSERT_NE(system, nullptr);
        EXPECT_FALSE(system->BankingKeysModelled());
        mix.moves.clear();
        node->Banking().BankPage(mix, true, true);
        EXPECT_EQ(mix.moves.size(), 1U) << "a page move of the units";
    });
}

// Switches 7 and 8 go on together unless both are on, then off together;
// each toggle fires the node's system-switch signal at once.
TEST_F(SystemSectionPeerTest, ThePairedSwitchesToggleTogether)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    CKySurfaceQV2System* system = nullptr;
    std::atomic<int> signals{0};
    CNodeEventConnection connection;
    manager_.OnWorker([&] {
        node->Activate();
        system = node->SystemSection();
        connection = node->Attention().ConnectSystemSwitchChanged([&] { ++signals; });
    });
    ASSERT_NE(system, nullptr);
    auto reads = [&](uint16_t first, uint16_t second) { return PairReads(manager_, *system, first, second); };
    struct Case {
        uint16_t first, second, result;
    };
    for (const Case c : {Case{1, 0, 1}, Case{0, 0, 1}, Case{1, 1, 0}}) {
        for (const auto& [id, state] : {std::pair{107, c.first}, std::pair{108, c.second}})
            ASSERT_NE(p_->Command("setindex system " + std::to_string(id) + " 0 " + std::to_string(state))
                          .find("\"status\":0"),
                      std::string::npos);
        ASSERT_TRUE(reads(c.first, c.second));
        // On the worker, where no answer of P fires the signal between.
        int raised = -1;
        manager_.OnWorker([&] {
            const int before = signals.load();
            node->Banking().ToggleSystemPair();
            raised = signals.load() - before;
        });
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(reads(c.result, c.result)) << "from " << c.first << " " << c.second;
    }
}

// While P models the bank keys, banking to a strip needs a selected strip
// and the node's auto-bank preference besides the setting.
TEST_F(SystemSectionPeerTest, WhileTheApplicationModelsTheBankKeysBankingToAStripNeedsASelectedStripAndThePreference)
{
    for (int strip = 1; strip <= 10; ++strip) {
        const std::string n = std::to_string(strip);
        ASSERT_NE(p_->Command("addprocessor {\"id\":\"strip" + n + "\",\"name\":\"Audio " + n +
                              "\",\"kind\":0,\"attributes\":{\"44\":\"Audio\",\"47\":" + std::to_string(strip - 1) +
                              ",\"48\":1,\"76\":0},\"controls\":[]}")
                      .find("\"status\":0"),
                  std::string::npos);
    }
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] {
        node->Activate();
        ASSERT_TRUE(node->SystemSection()->BankingKeysModelled());
        ASSERT_EQ(node->VisibleStrips().size(), 10U);
    });
    struct Case {
        bool setting, preference, selected;
        int32_t offset;
    };
    const Case cases[] = {
        {true, true, true, 9},
        {true, true, false, 0},
        {true, false, true, 0},
        {false, true, true, 0},
    };
    for (const Case& c : cases) {
        manager_.OnWorker([&] {
            node->Banking().SetBankTo(0, -1);
            units_->autoBank = c.setting;
            units_->bankToSelected = c.preference;
            node->Attention().SetSurfaceSelectedStrip(c.selected ? node->VisibleStrips()[2] : nullptr);
            node->Banking().BankToStrip(9);
            EXPECT_EQ(node->Banking().Table().Offset(0), c.offset)
                << "setting " << c.setting << " preference " << c.preference << " selected " << c.selected;
        });
    }
}

// P's root array of layout name 31 in its system processor is the global
// knob sets' root once the walk handed the section its processor; a section
// whose manager was walked before it had a processor shows the stand-in
// root, and its next walk after the processor came finds P's root.
TEST_F(SystemSectionPeerTest, TheSystemProcessorsRootArrayIsTheGlobalRootOnceTheProcessorCame)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    constexpr size_t kRootMembers = 10;
    CStripContext attached;
    CStripContext early;
    auto walk = [](CKyKnobSetManager& manager, CStripContext& c) {
        manager.GoToKnobCell(&c, "/", false, {}, 0, CKyKnobSetManager::kRunNow);
        return manager.GetRecord(c).members.size();
    };
    manager_.OnWorker([&] {
        node->Activate();
        const std::shared_ptr<CKyKnobSetManagerGlobQV2> global = node->SystemSection()->KnobSetManager();
        ASSERT_NE(global, nullptr);
        EXPECT_EQ(walk(*global, attached), kRootMembers);
        EXPECT_TRUE(global->IsRootApplications());
    });

    // A second system section of the node, walked before its processor came.
    KyNodeBrowser* application = FindApplication(persistenceId_);
    ASSERT_NE(application, nullptr);
    const std::unique_ptr<CAppNodeLink> link = MakeBrowserLink(application);
    CProcessorPtr processor;
    ASSERT_EQ(link->GetProcessor(0, processor), 0);
    manager_.OnWorker([&] {
        CKySurfaceQV2System earlySection(node);
        ASSERT_EQ(node->RegisterSection(earlySection), 0);
        const std::shared_ptr<CKyKnobSetManagerGlobQV2> global = earlySection.KnobSetManager();
        EXPECT_EQ(walk(*global, early), size_t(CKyKnobSetManager::kSectionCount)) << "the stand-in root";
        EXPECT_FALSE(global->IsRootApplications());
        global->SetProcessor(processor);
        EXPECT_EQ(walk(*global, early), kRootMembers) << "P's root, looked up again";
        EXPECT_TRUE(global->IsRootApplications());
        node->UnregisterSurface(&earlySection);
    });
}

}  // namespace
