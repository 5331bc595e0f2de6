// Smart keys bound to the switches of the simulated application P
// (razev_mixer_app, fixture "softkeys.json"), with the node of this process
// attached: a key of the surface model's soft-key section is bound through
// the smart-switch adapter to a switch of P's soft-key processor by its path
// in the node's switch hierarchy; its presses reach P until it is unbound,
// and a rebuild after P removed the switch leaves the key without it. Needs
// the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/src/CKySmartSwitchCommandAdapter.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/sections/CKySurfaceQV2SmartKeyArea.h"

namespace {

using namespace NodeTest;

constexpr int32_t kKeySectionType = 3;
constexpr uint16_t kPressed = 1;
constexpr uint16_t kReleased = 0;
// P's "Play" switch: control 2 of processor "softkeys".
constexpr const char* kPlay = "softkeys 2 0";
constexpr const char* kScrub = "softkeys 3 0";

class SmartKeyPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Razev::GetInstance(), nullptr);
        ASSERT_FALSE(home_.Path().empty());
        persistenceId_ = std::string("SmartKeys") + std::to_string(::getpid());
        const std::string fixture = FixtureAs(home_.Path(), "softkeys.json", "SoftKeys", persistenceId_);
        ASSERT_FALSE(fixture.empty());
        p_ = std::make_unique<Application>(fixture, home_.Path());
        ASSERT_FALSE(p_->Line("\"kind\":\"ready\"").empty()) << "P never became ready";
        section_ = std::make_shared<CQV2SurfaceSectionSoftKey>("Soft Keys", &model_, kKeySectionType, 12);
        ASSERT_GE(model_.AddSection(section_, 0), 0);
        CQV2Surface::SetCurrent(&model_);
        units_->AddUnit(2, 8, 8);
        manager_.OnWorker([&] { manager_.Manager().SetUnits(units_); });

        node_ = AttachApplication(manager_, persistenceId_, App("localhost", u"Soft Keys", uint64_t(p_->Pid())));
        ASSERT_NE(node_, nullptr) << "P's node was not attached";
        manager_.OnWorker([&] { node_->Activate(); });
    }
    void TearDown() override
    {
        if (p_ != nullptr)
            p_->Command("quit");
        manager_.DestroyManager();
        CQV2Surface::SetCurrent(nullptr);
    }

    // P's current index of the primitive at address ("PROC CTL PRIM").
    int Index(const std::string& address)
    {
        const std::string line = p_->Command("getindex " + address);
        const size_t at = line.find("\"index\":");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + 8));
    }
    bool IndexBecomes(const std::string& address, int index)
    {
        return WaitUntil([&] { return Index(address) == index; }, std::chrono::milliseconds(kLineMs));
    }
    bool Assigned(CKySmartSwitchCommandAdapter& adapter)
    {
        CSmartSwitchInfo entry;
        bool assigned = false;
        manager_.OnWorker([&] {
            CKySurfaceQV2SmartKeyArea* area = adapter.GetArea();
            assigned = area != nullptr && area->GetEntry(adapter.SwitchIndex(), entry) && entry.assigned;
        });
        return assigned;
    }

    TempFolder home_;
    std::string persistenceId_;
    std::unique_ptr<Application> p_;
    CQV2Surface model_;
    std::shared_ptr<CQV2SurfaceSectionSoftKey> section_;
    std::shared_ptr<FakeUnitChannels> units_ = std::make_shared<FakeUnitChannels>();
    ManagerFixture manager_{CNodeManagerSettings{StandardSectionMakers(), home_.Path(), nullptr}};
    CKyNodeQV2* node_ = nullptr;
};

TEST_F(SmartKeyPeerTest, APressOfABoundKeyReachesPsSwitchUntilTheKeyIsUnbound)
{
    CKySmartSwitchCommandAdapter adapter(kKeySectionType);
    CQVSurfaceControl* key = section_->GetKey(3);
    // Before the bind a press finds the area and sends nothing.
    EXPECT_EQ(adapter.Execute(&kPressed), 0u);
    ASSERT_EQ(Index(kPlay), 0);

    EXPECT_EQ(adapter.Bind(key, u"*/softkeys/Play", 0), 0u);
    EXPECT_EQ(adapter.SwitchIndex(), 3);
    ASSERT_TRUE(Assigned(adapter));
    EXPECT_EQ(adapter.Execute(&kPressed), 0u);
    EXPECT_EQ(adapter.Execute(&kReleased), 0u);
    EXPECT_TRUE(IndexBecomes(kPlay, 1)) << "the press did not reach P";

    EXPECT_EQ(adapter.Unbind(key, u"*/softkeys/Play", 0), CKySmartSwitchCommandAdapter::kUnbound);
    EXPECT_FALSE(Assigned(adapter));
    ASSERT_NE(p_->Command(std::string("setindex ") + kPlay + " 0").find("\"status\":0"), std::string::npos);
    // Unbound: its presses send nothing. A press of another key, sent after
    // them on the same road, shows that they would have arrived by then.
    EXPECT_EQ(adapter.Execute(&kPressed), 0u);
    EXPECT_EQ(adapter.Execute(&kReleased), 0u);
    CKySmartSwitchCommandAdapter marker(kKeySectionType);
    ASSERT_EQ(marker.Bind(section_->GetKey(5), u"*/softkeys/Scrub Mode", 0), 0u);
    ASSERT_TRUE(Assigned(marker));
    EXPECT_EQ(marker.Execute(&kPressed), 0u);
    EXPECT_EQ(marker.Execute(&kReleased), 0u);
    EXPECT_TRUE(IndexBecomes(kScrub, 1)) << "the marker's press did not reach P";
    EXPECT_EQ(Index(kPlay), 0);
}

TEST_F(SmartKeyPeerTest, AKeyWhoseSwitchPRemovedIsUnassignedByTheRebuild)
{
    CKySmartSwitchCommandAdapter adapter(kKeySectionType);
    ASSERT_EQ(adapter.Bind(section_->GetKey(0), u"*/softkeys/Play", 0), 0u);
    ASSERT_TRUE(Assigned(adapter));
    // A path P does not publish binds the key, unassigned.
    CKySmartSwitchCommandAdapter other(kKeySectionType);
    EXPECT_EQ(other.Bind(section_->GetKey(1), u"*/softkeys/Record", 0), 0u);
    EXPECT_FALSE(Assigned(other));

    ASSERT_NE(p_->Command("removecontrol softkeys 2").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(WaitUntil(
        [&] {
            manager_.OnWorker([&] { node_->RefreshSoftKeyProcessor(3, tString(u"softkeys")); });
            return !Assigned(adapter);
        },
        std::chrono::milliseconds(kLineMs)))
        << "the key kept P's removed switch";
}

}  // namespace
