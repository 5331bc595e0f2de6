/*
 * Follows a unit through its life: made from a service name, filled by the information and store
 * replies, connected, refused and torn down. The plain tests feed replies or connect faults
 * straight into a unit, while the fixture tests link unit_ to the simulator sim_ and watch the
 * hooks and the lines it received. Link traffic is asynchronous, so those tests poll with
 * Eventually, or call Settle to let a request and its reply pass before they assert that nothing
 * was sent.
 */
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/units/base/tests/UnitLinkFixture.h"
#include "surfaceapp/units/colourgrader/SurfaceInfoCGU.h"
#include "surfaceapp/units/control/SurfaceInfoCU.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"
#include "surfaceapp/units/transport/SurfaceInfoTU.h"

#include "platform/KyEvent.h"
#include "platform/KyThread.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/hardware/tests/UnitWireTestKit.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/unitsim/SimUnit.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using UnitModelTest::kLoopback;
using UnitModelTest::kMac;
using UnitModelTest::RecordingHooks;
using UnitModelTest::Reply;
using UnitModelTest::SurfaceInfoLinkTest;
using UnitWireTest::Eventually;

TEST(SurfaceInfoTest, ServiceNamesMakeTheirModel)
{
    struct Case {
        const char* name;
        uint32_t type;
        int32_t strips;
        const char* model;
        bool simulated;
        const char* label;
        std::vector<int> wheels;
    };
    // Label parsing has odd edges: an opening bracket without a closing one gives an empty label,
    // yet in "x)(y", where a closing bracket stands earlier, the text after the opening one is
    // taken and the label is "y". That row also shows that two different service names can lead to
    // the same type and model name.
    const Case cases[] = {
        {"QV Control (Studio)", 1, 4, "QV Control", false, "Studio", {0}},
        {"ZI Ziv Sim (Desk A)", 2, 8, "ZI Ziv", true, "Desk A", {}},
        {"RI Duzez Sim", 3, 0, "RI Duzez", true, "", {}},
        {"ZO Ridudovid (open", 4, 0, "ZO Ridudovid", false, "", {0, 1}},
        {"VO Rizizavuv Evi x)(y", 4, 0, "ZO Ridudovid", false, "y", {0, 1}},
        {"QV Control Sim", 1, 4, "QV Control", true, "", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<SurfaceInfo> unit = SurfaceUnits::Create(c.name, "mac:00-1a-2b-3c-4d-5e", kLoopback);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetType(), c.type);
        EXPECT_EQ(unit->GetStripCount(), c.strips);
        EXPECT_EQ(unit->GetModelName(), c.model);
        EXPECT_EQ(unit->IsSimulated(), c.simulated);
        EXPECT_EQ(unit->GetLabel(), c.label);
        EXPECT_EQ(unit->GetMACAddress(), "MAC:00-1A-2B-3C-4D-5E");
        EXPECT_EQ(unit->GetClaimedBy(), "*available*");
        EXPECT_EQ(unit->GetStatus(), kSurfaceNotConnected);
        EXPECT_EQ(unit->GetConnectionNumber(), SurfaceInfo::kNoSerial);
        // The range goes one step beyond the highest and lowest wheel index, so -1 and 2 must be
        // refused for every model.
        for (int wheel = -1; wheel <= 2; ++wheel)
            EXPECT_EQ(unit->IsWheelIndex(wheel), std::count(c.wheels.begin(), c.wheels.end(), wheel) == 1) << wheel;
    }
    EXPECT_EQ(SurfaceUnits::Create("Foo Unit (x)", "MAC:00-00-00-00-00-00", kLoopback), nullptr);
    EXPECT_FALSE(SurfaceInfo::IsKnownModel("QV Contro"));

    auto first = SurfaceUnits::Create("ZI Ziv", "a", kLoopback);
    auto second = SurfaceUnits::Create("ZI Ziv", "b", kLoopback);
    // Serials rise by one with each unit created, so no other unit may be made between these two.
    // The null unit has kNoSerial instead.
    EXPECT_EQ(second->GetSerial(), first->GetSerial() + 1);
    EXPECT_EQ(SurfaceInfoNull().GetSerial(), SurfaceInfo::kNoSerial);
    EXPECT_EQ(SurfaceInfoNull().GetModelName(), "NULL Surface");
}

TEST(SurfaceInfoTest, InfoReplyIsTakenOnlyWithTheUnitsOwnAddress)
{
    auto hooks = std::make_shared<RecordingHooks>();
    PublishHardwareAppHooks(hooks);
    auto unit = SurfaceUnits::Create("ZI Ziv (Desk A)", "mac:00-1a-2b-3c-4d-5e", kLoopback);

    // The last byte is 0x5F where the unit has 0x5E, so the reply is refused as a whole: the
    // mismatch hook is called once, and store size and firmware version stay 0.
    EXPECT_FALSE(unit->ProcessInfoReply(Reply({0, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F}, 0x21)));
    EXPECT_EQ(hooks->mismatches.load(), 1);
    EXPECT_EQ(unit->GetPersistentStoreSize(), 0);
    EXPECT_EQ(unit->GetFirmwareVersion(), 0u);

    EXPECT_TRUE(unit->ProcessInfoReply(Reply(kMac, 0x21)));
    EXPECT_EQ(hooks->mismatches.load(), 1);
    EXPECT_EQ(unit->GetPersistentStoreSize(), 0x21);
    EXPECT_EQ(unit->GetFirmwareVersion(), 0x01040207u);
    EXPECT_EQ(unit->GetProtocolVersion(), 0x010002u);
    PublishHardwareAppHooks(nullptr);

    // A null unit takes no reply.
    SurfaceInfoNull none;
    EXPECT_FALSE(none.ProcessInfoReply(Reply({}, 0)));
}

TEST(SurfaceInfoTest, PersistentStoreGivesTheLabel)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> content;
        const char* label;
    };
    const Case cases[] = {
        {"empty store: the model name", {}, "ZI Ziv"},
        {"up to the first zero", {'D', 'e', 's', 'k', ' ', 'B', 0, 'x', 'y'}, "Desk B"},
        {"no zero: the whole length", {'O', 'n', 'e'}, "One"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto unit = SurfaceUnits::Create("ZI Ziv Sim (Desk A)", "MAC:00-1A-2B-3C-4D-5E", kLoopback);
        // Each unit starts with the label "Desk A" from its name, and the store's content replaces
        // it even when empty. The nine bytes of the second case are read up to the zero at
        // position 6; the last case has no terminator, so its length of 3 is the bound.
        unit->ProcessPersistentStoreReply(c.content.empty() ? nullptr : c.content.data(), int32_t(c.content.size()));
        EXPECT_EQ(unit->GetLabel(), c.label);
    }
}

TEST(SurfaceInfoTest, FailedConnectShowsItsAlert)
{
    auto hooks = std::make_shared<RecordingHooks>();
    PublishHardwareAppHooks(hooks);
    struct Case {
        tKySocketResult result;
        tSurfaceStatus status;
        int attempts;
        const char* heading;
        const char* mentions;
    };
    // Results 47 and 48 are both reported as in use and 61 as a network error, each after one
    // attempt; result 2 is tried a second time before the network error is shown. The alert for a
    // unit in use takes the computer's name from the claim, while the network alert names the unit
    // itself.
    const Case cases[] = {
        {47, kSurfaceInUse, 1, "Unit already in use", "connected to the computer named \"studio-pc\"."},
        {48, kSurfaceInUse, 1, "Unit already in use", "connected to the computer named \"studio-pc\"."},
        {61, kSurfaceNetworkError, 1, "Network error", "Unable to connect to the unit named \"ZI Ziv (Desk A)\""},
        {2, kSurfaceNetworkError, 2, "Network error", "Unable to connect to the unit named \"ZI Ziv (Desk A)\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        std::atomic<int> attempts{0};
        // The fault function refers to attempts and c, which live for one pass only, so each pass
        // installs its own and the loop is followed by a reset to nullptr.
        KyAutoDataSocket::SetConnectFault([&](const KySocketAddress&) {
            ++attempts;
            return c.result;
        });
        auto unit = SurfaceUnits::Create("ZI Ziv (Desk A)", "MAC:00-1A-2B-3C-4D-5E", kLoopback);
        unit->SetClaimed(true, "studio-pc");
        // The hooks keep the alerts of earlier cases, so the check is for exactly one more.
        const size_t before = hooks->Alerts().size();
        EXPECT_EQ(unit->AllocConnection(unit, 0), c.status);
        EXPECT_EQ(unit->GetStatus(), c.status);
        EXPECT_FALSE(unit->IsConnected());
        // A failed attempt leaves a connection object behind, so a non-null GetConnection does not
        // mean that the unit is linked; IsConnected tells that.
        EXPECT_NE(unit->GetConnection(), nullptr);
        EXPECT_EQ(attempts.load(), c.attempts);
        const std::vector<std::string> alerts = hooks->Alerts();
        ASSERT_EQ(alerts.size(), before + 1);
        // A match at position 0 makes this a prefix test. The parts of an alert are joined by
        // bars, and the last part is the button text.
        EXPECT_EQ(alerts.back().rfind(std::string("Unable to connect|") + c.heading + "|", 0), 0u) << alerts.back();
        EXPECT_NE(alerts.back().find(c.mentions), std::string::npos) << alerts.back();
        EXPECT_EQ(alerts.back().substr(alerts.back().size() - 3), "|OK");
    }
    KyAutoDataSocket::SetConnectFault(nullptr);

    // The network error's advice depends on where the unit's address lies.
    auto unit = SurfaceUnits::Create("ZI Ziv (Desk A)", "MAC:00-1A-2B-3C-4D-5E", kLoopback);
    EXPECT_EQ(unit->ShowConnectError(61, true), kSurfaceNetworkError);
    EXPECT_NE(hooks->Alerts().back().find("Possible causes:  the unit's ethernet"), std::string::npos);
    EXPECT_EQ(unit->ShowConnectError(10, false), kSurfaceNetworkError);
    EXPECT_NE(hooks->Alerts().back().find("appears to be set incorrectly"), std::string::npos);
    EXPECT_FALSE(IsOnLocalSubnet(KySocketAddress(0u, 0)));
    PublishHardwareAppHooks(nullptr);
}

TEST_F(SurfaceInfoLinkTest, ConnectedUnitTakesItsReplyThenItsStoredName)
{
    ASSERT_EQ(unit_->AllocConnection(unit_, 8), kSurfaceConnected);
    EXPECT_TRUE(unit_->IsConnected());
    EXPECT_EQ(unit_->GetConnection()->GetStripOffset(), 8);
    EXPECT_NE(unit_->GetConnectionNumber(), SurfaceInfo::kNoSerial);
    // Already connected: only the strip offset changes.
    auto connection = unit_->GetConnection();
    EXPECT_EQ(unit_->AllocConnection(unit_, 16), kSurfaceConnected);
    EXPECT_EQ(unit_->GetConnection(), connection);
    EXPECT_EQ(connection->GetStripOffset(), 16);

    connection->SendInfoRequest();
    // One request sets off a chain: the information reply arrives, a store request follows, and
    // the changed hook is called once the stored name is in. Waiting for that last step lets the
    // checks on the earlier ones run without polling.
    ASSERT_TRUE(Eventually([&] { return hooks_->changed.load() == 1; }));
    EXPECT_EQ(hooks_->infos.load(), 1);
    EXPECT_TRUE(SimReceived("PERS STORE REQ"));
    EXPECT_EQ(unit_->GetLabel(), "Desk A");
    EXPECT_EQ(unit_->GetType(), 2u);
    ASSERT_TRUE(Eventually([&] { return unit_->GetLastHeartbeat() > 0; }));
}

TEST_F(SurfaceInfoLinkTest, NewNameIsSentCutTo32BytesAndTheSameNameNotAtAll)
{
    ASSERT_EQ(unit_->AllocConnection(unit_, 0), kSurfaceConnected);
    // Without a persistent store the name cannot change.
    unit_->SetUnitName("Other");
    EXPECT_EQ(unit_->GetLabel(), "Desk A");
    // The information reply brings the size of the store; until it is handled, the unit counts as
    // having none.
    unit_->GetConnection()->SendInfoRequest();
    ASSERT_TRUE(Eventually([&] { return hooks_->changed.load() == 1; }));

    const std::string longName(40, 'n');
    unit_->SetUnitName(longName);
    // The label itself is cut from 40 letters to 32, so the later call with those 32 letters
    // matches the current name.
    EXPECT_EQ(unit_->GetLabel(), longName.substr(0, 32));
    ASSERT_TRUE(Eventually([&] { return SimReceived("PERSISTANT DATA WRITE"); }));
    // The lines up to here already include the first write, so the search below starts behind
    // them.
    const size_t writes = Received().size();
    unit_->SetUnitName(longName.substr(0, 32));
    // The reply to an information request sent behind it: once it is
    // handled, a write for the name would have come before the request.
    Settle();
    const std::vector<std::string> lines = Received();
    size_t later = 0;
    for (size_t i = writes; i < lines.size(); ++i)
        later += lines[i].find("\"label\":\"PERSISTANT DATA WRITE\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(later, 0u);
}

// A unit held by another computer accepts the link and resets it. The reset
// reaches either the connect itself (the unit is in use: its alert) or the
// link just after it (the link's end is reported once).
TEST_F(SurfaceInfoLinkTest, RefusingUnitIsInUseOrEndsItsLinkOnce)
{
    sim_.SetRefuse(true);
    unit_->SetClaimed(true, "studio-pc");
    const tSurfaceStatus status = unit_->AllocConnection(unit_, 0);
    // Refused during the connect, the link never stood, so its end is not reported.
    if (status == kSurfaceInUse) {
        ASSERT_EQ(hooks_->Alerts().size(), 1u);
        EXPECT_NE(hooks_->Alerts()[0].find("Unit already in use"), std::string::npos);
        EXPECT_NE(hooks_->Alerts()[0].find("\"studio-pc\""), std::string::npos);
        EXPECT_FALSE(unit_->IsConnected());
        EXPECT_EQ(hooks_->ended.load(), 0);
        return;
    }
    ASSERT_EQ(status, kSurfaceConnected);
    EXPECT_TRUE(hooks_->Alerts().empty());
    ASSERT_TRUE(Eventually([&] { return hooks_->ended.load() >= 1; }));
    EXPECT_FALSE(unit_->GetConnection()->IsConnected());
    // One report is already in; the pause gives a repeated one time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(hooks_->ended.load(), 1);
}

TEST_F(SurfaceInfoLinkTest, TeardownEndsTheLinkOnTheWorkerAndReleasesItOnTheMainThread)
{
    ASSERT_EQ(unit_->AllocConnection(unit_, 0), kSurfaceConnected);
    // A weak pointer watches the connection without keeping it alive: the first stage closes the
    // link but leaves the object, and the second drops the last reference to it.
    std::weak_ptr<DeravuHWConnection> connection = unit_->GetConnection();
    {
        // Stage 1 runs holding the global application lock.
        KyScopedLock held(KyGlobalAppLock());
        unit_->DestroySurfaceResourcesPart1Worker();
    }
    EXPECT_FALSE(unit_->IsConnected());
    EXPECT_FALSE(connection.expired());
    ASSERT_TRUE(Eventually([&] { return !sim_.Linked(); }));
    SurfaceInfo::DestroySurfaceResourcesPart2Main(unit_);
    EXPECT_TRUE(connection.expired());
    EXPECT_EQ(unit_->GetConnectionNumber(), SurfaceInfo::kNoSerial);
    // And the unit can be connected again, on a new link.
    EXPECT_EQ(unit_->AllocConnection(unit_, 0), kSurfaceConnected);
    EXPECT_FALSE(unit_->GetConnection() == nullptr);
}

// A unit's controls keep their addresses after the unit is torn down:
// output for them then finds no link (neither the closed one nor the unit's
// next) and sends nothing.
TEST_F(SurfaceInfoLinkTest, ControlsOfATornDownUnitSendNothing)
{
    CQV2HWAdapter adapter;
    UnitModelTest::InstalledAdapter installed(adapter);
    const auto controlsReceived = [&] {
        size_t count = 0;
        for (const std::string& line : Received())
            count += line.find("\"label\":\"CONTROL\"") != std::string::npos ? 1 : 0;
        return count;
    };
    ASSERT_EQ(unit_->AllocConnection(unit_, 0), kSurfaceConnected);
    CQVSurfaceControlFaderStrip strip("Strip 3", nullptr);
    CQVSurfaceControlLed* led = strip.GetSwitch(4)->GetLed();
    SurfaceInfo::SetHardwareAddress(led, unit_->GetConnection(), 3, 4, 1, 0);
    SurfaceInfo::SetHardwareAddress(strip.GetFader(), unit_->GetConnection(), 3, 0, 0, 0);
    led->Output(true, false, 0);
    // This one message proves that the address works while the unit is linked, which gives the
    // later silence its meaning.
    ASSERT_TRUE(Eventually([&] { return controlsReceived() == 1; }));

    {
        KyScopedLock held(KyGlobalAppLock());
        unit_->DestroySurfaceResourcesPart1Worker();
        // Output between the two stages: the link is closed, but the unit still holds the
        // connection object.
        led->Output(true, false, 18);
    }
    SurfaceInfo::DestroySurfaceResourcesPart2Main(unit_);
    led->Output(false, false, 0);
    strip.GetFader()->OutputPosition(9);
    // The unit's next link, taken up by the simulator once it has seen the
    // end of the first, so that it carries what is sent on it.
    ASSERT_TRUE(Eventually([&] { return !sim_.Linked(); }));
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The controls were given the first connection as their address, so these two outputs go
    // nowhere although the unit is linked again.
    led->Output(true, false, 0);
    strip.GetFader()->OutputPosition(10);
    // The reply to an information request sent behind that output on the
    // new link: once it is handled, any of the output would have come
    // before the request.
    Settle();
    // Still only the message from before the teardown: the five outputs after the first stage
    // added none.
    EXPECT_EQ(controlsReceived(), 1u);
}

}  // namespace
