// Automation read/write-all against the simulated application P
// (razev_mixer_app) publishing the system processor: the node reads it from
// P's paired system switches, a "Toggle Read/Write All" soft key on the
// surface model turns both of P's switches and its LED follows the state.
// Needs the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/tests/ControlsHostFake.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/node/tests/peers/SystemPairPeer.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;
constexpr int32_t kKeySectionType = 3;
// P's control ids of the paired system switches.
constexpr int kAppFirstSwitch = 100 + CKySurfaceQV2System::kPairFirstSwitch;
constexpr int kAppSecondSwitch = 100 + CKySurfaceQV2System::kPairSecondSwitch;

class ReadWriteAllPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        units_->AddUnit(kMixUnit, 8, 8);
        Start("systemswitches.json", "SystemSwitches");
        CCommandHost::Publish(std::make_shared<ControlsHost>());
        section_ = std::make_shared<CQV2SurfaceSectionSoftKey>("Keys", &model_, kKeySectionType, 4);
        model_.AddSection(section_, 0);
        CQV2Surface::SetCurrent(&model_);
        key_ = section_->GetKey(1);
        key_->SetNumber(7);
        key_->SetLayerLabels({&label_}, 0);
        node_ = AttachAs(u"System Switches");
        ASSERT_NE(node_, nullptr) << "P's node was not attached";
        manager_.OnWorker([&] {
            node_->Activate();
            system_ = node_->SystemSection();
        });
        ASSERT_NE(system_, nullptr);
    }
    void TearDown() override
    {
        SectionPeerFixture::TearDown();
        CQV2Surface::SetCurrent(nullptr);
        CCommandHost::Publish(nullptr);
    }
    // P's paired switches set to (first, second), waited for until the
    // node's section reads them.
    void SetPair(uint16_t first, uint16_t second)
    {
        for (const auto& [id, state] : {std::pair{kAppFirstSwitch, first}, std::pair{kAppSecondSwitch, second}})
            ASSERT_NE(p_->Command("setindex system " + std::to_string(id) + " 0 " + std::to_string(state))
                          .find("\"status\":0"),
                      std::string::npos);
        ASSERT_TRUE(Reads(first, second)) << first << " " << second;
    }
    bool Reads(uint16_t first, uint16_t second) { return PairReads(manager_, *system_, first, second); }
    // True once the key's LED is lit, dim when `dim`; read on the worker,
    // where the application's answers refresh it.
    bool LedShows(bool dim)
    {
        return WaitUntil(
            [&] {
                bool shows = false;
                manager_.OnWorker([&] { shows = key_->GetLed()->IsOn() && key_->GetLed()->IsDim() == dim; });
                return shows;
            },
            std::chrono::milliseconds(kLineMs));
    }

    CQV2Surface model_;
    std::shared_ptr<CQV2SurfaceSection> section_;
    CQVSurfaceControlSmartSwitch* key_ = nullptr;
    CQV_LCDLabel label_{u"", 0};
    CKyNodeQV2* node_ = nullptr;
    CKySurfaceQV2System* system_ = nullptr;
};

// On only while both of P's switches are on.
TEST_F(ReadWriteAllPeerTest, OnOnlyWhileBothSwitchesAreOn)
{
    struct Case {
        uint16_t first, second;
        bool on;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, true}}) {
        SetPair(c.first, c.second);
        EXPECT_EQ(node_->IsReadWriteAllOn(), c.on) << c.first << " " << c.second;
    }
}

// The toggle turns both switches to the opposite of the state, from a mixed
// pair on, and raises the notification at once; the application's answer
// raises it again, and so does a change made in the application.
TEST_F(ReadWriteAllPeerTest, TheToggleTurnsBothSwitchesAndNotifies)
{
    std::atomic<int> notices{0};
    CNodeEventConnection connection = node_->ConnectReadWriteAllChanged([&] { ++notices; });
    struct Case {
        uint16_t first, second, result;
    };
    for (const Case c : {Case{0, 1, 1}, Case{1, 1, 0}, Case{0, 0, 1}}) {
        SetPair(c.first, c.second);
        // On the worker, no answer of the application is handled between.
        int raised = -1;
        manager_.OnWorker([&] {
            const int before = notices.load();
            node_->ToggleReadWriteAll();
            raised = notices.load() - before;
        });
        EXPECT_EQ(raised, 1);
        const int afterToggle = notices.load();
        EXPECT_TRUE(Reads(c.result, c.result)) << "from " << c.first << " " << c.second;
        EXPECT_TRUE(WaitUntil([&] { return notices.load() > afterToggle; }, std::chrono::milliseconds(kLineMs)))
            << "the application's answer";
    }
    const int before = notices.load();
    SetPair(0, 1);
    EXPECT_TRUE(WaitUntil([&] { return notices.load() > before; }, std::chrono::milliseconds(kLineMs)))
        << "a change in the application";

    connection.Close();
    manager_.OnWorker([] {});
    const int closed = notices.load();
    node_->ToggleReadWriteAll();
    EXPECT_TRUE(Reads(1, 1));
    manager_.OnWorker([] {});
    EXPECT_EQ(notices.load(), closed) << "a closed connection hears nothing";
}

// A press of the soft key turns P's switches on, a second turns them off,
// and the key's LED is dim exactly while read/write-all is off, once P has
// answered the request.
TEST_F(ReadWriteAllPeerTest, ASoftKeyTogglesTheApplicationsSwitchesAndItsLedFollows)
{
    SetPair(0, 0);
    CCommandInternal command(1, CCommandInternal::kToggleReadWriteAll, 0, 3);
    ASSERT_EQ(command.AttachTo(key_), 0);
    ASSERT_EQ(command.GetNode(), node_);
    EXPECT_TRUE(LedShows(true)) << "off: lit dim";

    EXPECT_EQ(command.Perform(), 0);
    EXPECT_TRUE(Reads(1, 1));
    EXPECT_TRUE(LedShows(false)) << "on: lit bright";

    EXPECT_EQ(command.Perform(), 0);
    EXPECT_TRUE(Reads(0, 0));
    EXPECT_TRUE(LedShows(true)) << "off again: lit dim";

    // Turned on in the application: the key follows.
    SetPair(1, 1);
    EXPECT_TRUE(LedShows(false)) << "on in the application";
    EXPECT_EQ(command.DetachIfAttached(), 0);
}

}  // namespace
