// The control unit's controls in the one control model: their sections,
// names and addresses, and what RemoveControls leaves; the routing of the
// unit's events to them from the simulated unit over a real link; its
// touch-screen window from the screen resources to the teardown, with the
// unit's bitmaps, touches and the screen marked on its information reply.
#include "surfaceapp/units/base/tests/ControlProbes.h"
#include "surfaceapp/units/base/tests/UnitLinkFixture.h"
#include "surfaceapp/units/control/SurfaceInfoCU.h"

#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/control/CLCDSoftKeyHost.h"
#include "surfaceapp/units/control/ControlUnitScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using UnitModelTest::AddressOf;
using UnitModelTest::ChildNames;
using UnitModelTest::HookRecorder;
using UnitWireTest::Eventually;

// Message numbers, passed first to SendMessage in the routing test below. A control message there
// carries four fields (section, control, primitive, value), while a wheel message carries five.
constexpr uint8_t kControlMessage = 0;
constexpr uint8_t kWheelMessage = 1;

// The model root, current for the test.
class ControlUnitModelTest : public ::testing::Test {
protected:
    // Member initialisers run before this body, so unit_ is created while root_ is not yet
    // current. That works because the tests build the controls later, with BuildControls, when the
    // root is in place.
    ControlUnitModelTest() { CQV2Surface::SetCurrent(&root_); }
    ~ControlUnitModelTest() override
    {
        // The controls go while root_ is still alive and current. This also runs for the info
        // reply test, which builds none, so RemoveControls has to accept a unit without controls.
        unit_->RemoveControls();
        CQV2Surface::SetCurrent(nullptr);
    }

    // Declared before unit_, so it is destroyed after it: members go in reverse order.
    CQV2Surface root_;
    // The cast is unchecked, so the name given here has to be one for which Create makes a
    // SurfaceInfoCU.
    std::shared_ptr<SurfaceInfoCU> unit_ = std::static_pointer_cast<SurfaceInfoCU>(
        SurfaceUnits::Create("QV Control Sim (Desk C)", "MAC:00-1A-2B-3C-4D-5E", UnitModelTest::kLoopback));
};

TEST_F(ControlUnitModelTest, LayoutHasItsSectionsNamesAndAddresses)
{
    ASSERT_NE(unit_, nullptr);
    EXPECT_EQ(unit_->GetModelName(), "QV Control");
    // The root can hold sections of its own, so the test measures the increase and not an absolute
    // count.
    const int before = root_.GetSectionCount();
    // Index 1 instead of 0 makes the index visible in the expected names: "Control Unit_1_Back",
    // or "Control Unit_1_7_LCD Knob" for knob 7.
    unit_->BuildControls(1);
    ASSERT_TRUE(unit_->AreControlsBuilt());
    // Seven registrations: the unit's six sections and the shared wheel.
    EXPECT_EQ(root_.GetSectionCount(), before + 7);
    EXPECT_EQ(root_.GetSectionOfType(1, 1), unit_->GetPhysicalSoftKeySection());
    EXPECT_EQ(root_.GetSectionOfType(3, 1), unit_->GetScreenSoftKeySection());

    // The whole vector is compared, so the order of the children matters as much as their names.
    // Moving a switch within its section fails here.
    const std::vector<std::string> switches = {
        "Control Unit_1_Back",        "Control Unit_1_Page Left",   "Control Unit_1_Page Right",
        "Control Unit_1_Nudge Left",  "Control Unit_1_Nudge Right", "Control Unit_1_Bank Left",
        "Control Unit_1_Bank Right",  "Control Unit_1_Application", "Control Unit_1_Shift Left",
        "Control Unit_1_Shift Right", "Control Unit_1_Foot",        "Control Unit_1_Power",
        "Control Unit_1_StartStop"};
    EXPECT_EQ(ChildNames(*unit_->GetUnitSwitch(SurfaceInfoCU::kBack)->GetParent()), switches);
    EXPECT_EQ(unit_->GetScreenKnob(7)->GetName(), "Control Unit_1_7_LCD Knob");
    // Keys count from 0 but soft key names from 1, so key 11 is "SoftKey12". Keys 12 and 13 are
    // the two page keys that follow in the same section, and 14 is the first index past the end,
    // which gives null.
    EXPECT_EQ(unit_->GetPhysicalKey(11)->GetName(), "SoftKey12");
    EXPECT_EQ(unit_->GetPhysicalKey(12)->GetName(), "skpg_up");
    EXPECT_EQ(unit_->GetPhysicalKey(13)->GetName(), "skpg_down");
    EXPECT_EQ(unit_->GetPhysicalKey(14), nullptr);
    EXPECT_EQ(unit_->GetPhysicalSoftKeySection()->GetChildCount(), 14);
    EXPECT_EQ(unit_->GetScreenSoftKeySection()->GetChildCount(), 24);
    // The four strip faders sit in the root's fader section, which is reached through the root and
    // not through the unit.
    EXPECT_EQ(root_.GetFaderSection()->GetChildCount(), 4);

    struct Lit {
        const CQVSurfaceControl* control;
        tControlAddress address;
    };
    // The second and third address numbers are the section and control that the unit's own events
    // use: "Page Right" has 8 and 2 here, and an event {8, 2, 0, 1} reaches it in the routing
    // test. In a strip the section is the strip's number, and the control number differs from the
    // switch index: switches 1, 0, 2 and 4 have controls 1, 2, 3 and 4.
    const Lit lit[] = {
        {unit_->GetUnitSwitch(SurfaceInfoCU::kPageLeft)->GetLed(), {0, 8, 1, 1, 0}},
        {unit_->GetUnitSwitch(SurfaceInfoCU::kPageRight)->GetLed(), {0, 8, 2, 1, 0}},
        {unit_->GetUnitSwitch(SurfaceInfoCU::kShiftLeft)->GetLed(), {0, 11, 2, 1, 0}},
        {unit_->GetUnitSwitch(SurfaceInfoCU::kShiftRight)->GetLed(), {0, 11, 3, 1, 0}},
        {unit_->GetUnitSwitch(SurfaceInfoCU::kPower)->GetLed(), {0, 11, 0, 1, 0}},
        {unit_->GetTransportSwitch(0)->GetLed(), {0, 6, 0, 1, 0}},
        {unit_->GetTransportSwitch(4)->GetLed(), {0, 6, 4, 1, 0}},
        {unit_->GetWheelSectionControl(0), {0, 4, 1, 1, 0}},
        {unit_->GetWheelSectionControl(1), {0, 4, 2, 1, 0}},
        {unit_->GetStripFader(3), {0, 3, 0, 0, 0}},
        {unit_->GetStripSwitch(2, 1)->GetLed(), {0, 2, 1, 1, 0}},
        {unit_->GetStripSwitch(2, 0)->GetLed(), {0, 2, 2, 1, 0}},
        {unit_->GetStripSwitch(2, 2)->GetLed(), {0, 2, 3, 1, 0}},
        {unit_->GetStripSwitch(2, 4)->GetLed(), {0, 2, 4, 1, 0}},
    };
    for (const Lit& entry : lit)
        EXPECT_EQ(AddressOf(entry.control), entry.address) << entry.control->GetName();
    // These two have no address at all, which differs from an address of zeros. The casts give
    // both pointers one type, without which the braced list could not be deduced.
    for (const CQVSurfaceControl* dark :
         {static_cast<const CQVSurfaceControl*>(unit_->GetUnitSwitch(SurfaceInfoCU::kBack)->GetLed()),
          static_cast<const CQVSurfaceControl*>(unit_->GetPhysicalKey(12))})
        EXPECT_FALSE(AddressOf(dark).has_value()) << dark->GetName();
    EXPECT_EQ(unit_->GetWheelSectionControl(4), nullptr) << "child 4 is the wheel, no switch";
    EXPECT_NE(unit_->GetWheel(), nullptr);

    // The same control had the address {0, 4, 1, 1, 0} in the table above, so the empty result
    // below comes from this call.
    unit_->ClearSharedControlAddresses();
    EXPECT_FALSE(AddressOf(unit_->GetWheelSectionControl(0)).has_value());
}

TEST_F(ControlUnitModelTest, InfoReplyStoresItsValuesAndGivesTheAdapterTheFaderResolution)
{
    CQV2HWAdapter adapter;
    // Declared after the adapter so that it is destroyed first, while the adapter it refers to
    // still exists.
    UnitModelTest::InstalledAdapter installed(adapter);
    // Each pair is a byte's position in the reply and its value. Two-byte fields have the high
    // byte first: 0x01 at 60 and 0x02 at 61 give 0x0102, and 0x03 at 66 with 0xFF at 67 gives
    // 0x03FF, which is 1023.
    ASSERT_TRUE(unit_->ProcessInfoReply(UnitModelTest::ReplyWithBytes(1, {{60, 0x01},
                                                                          {61, 0x02},
                                                                          {62, 0x33},
                                                                          {63, 0x44},
                                                                          {64, 0x04},
                                                                          {65, 0x05},
                                                                          {66, 0x03},
                                                                          {67, 0xFF},
                                                                          {68, 0x68},
                                                                          {69, 0x69},
                                                                          {72, 0x06},
                                                                          {73, 0x07},
                                                                          {74, 0x08},
                                                                          {75, 0x09},
                                                                          {76, 0x76},
                                                                          {77, 1}})));
    const SurfaceInfo::tUnitInfo info = unit_->GetUnitInfo();
    EXPECT_EQ(info.w[0], 0x0102);
    EXPECT_EQ(info.w[7], 0x44) << "the low byte of the 16-bit field at 62";
    EXPECT_EQ(info.w[8], 1);
    EXPECT_EQ(info.w[5], 0x0405);
    EXPECT_EQ(info.w[6], 1023);
    EXPECT_EQ(info.c, 0x68);
    EXPECT_EQ(info.b, 0x69);
    EXPECT_EQ(info.w[3], 0x0607);
    EXPECT_EQ(info.w[4], 0x0809);
    EXPECT_EQ(info.a, 0x76u);
    EXPECT_EQ(info.displayType, 1u);
    // The resolution is the field at 66, also stored as w[6]. Handling the reply passes it on to
    // the adapter with no further call.
    EXPECT_EQ(adapter.GetFaderResolution(), 1023);
    // Read as signed, 0x8000 is below 1: the adapter keeps its resolution.
    ASSERT_TRUE(unit_->ProcessInfoReply(UnitModelTest::ReplyWithBytes(1, {{66, 0x80}, {67, 0x00}})));
    // The unit stores the raw field even when the adapter does not take it over: w[6] becomes
    // 0x8000, or 32768, while the adapter stays at the 1023 of the first reply.
    EXPECT_EQ(unit_->GetUnitInfo().w[6], 0x8000);
    EXPECT_EQ(adapter.GetFaderResolution(), 1023);
}

// Taken out, the unit hands out no control and routes no event: its
// sections are gone from the root, and the shared sections keep their own.
TEST_F(ControlUnitModelTest, RemoveControlsLeavesNothingBuiltAndNothingToReach)
{
    unit_->BuildControls(0);
    CQVSurfaceControlSwitch* soft = unit_->GetPhysicalKey(0);
    ASSERT_NE(soft, nullptr);
    // Counted after the build, so the unit's own sections are included and their removal shows as
    // a drop.
    const int rootChildren = root_.GetChildCount();
    unit_->RemoveControls();
    EXPECT_FALSE(unit_->AreControlsBuilt());
    // Six and not seven: building makes seven registrations, but the seventh is the shared wheel
    // section, which stays in the root.
    EXPECT_EQ(root_.GetChildCount(), rootChildren - 6);
    EXPECT_EQ(unit_->GetUnitSwitch(SurfaceInfoCU::kBack), nullptr);
    EXPECT_EQ(unit_->GetTransportSwitch(0), nullptr);
    EXPECT_EQ(unit_->GetPhysicalKey(0), nullptr);
    EXPECT_EQ(unit_->GetScreenKnob(0), nullptr);
    EXPECT_EQ(unit_->GetMonitorKnob(), nullptr);
    EXPECT_EQ(unit_->GetStripFader(0), nullptr);
    EXPECT_EQ(unit_->GetWheelSectionControl(0), nullptr);
    EXPECT_EQ(unit_->GetWheel(), nullptr);
    EXPECT_EQ(unit_->GetPhysicalSoftKeySection(), nullptr);
    // Events for the controls that went reach nothing (the sanitizer sees
    // any use of them).
    for (uint32_t section = 0; section < 12; ++section)
        unit_->OnControl(section, 0, 0, 1, 0);
    // The wheel has its own entry point, so the loop over the sections does not cover it. GetWheel
    // is null by now, and the event has to be dropped without touching the old wheel.
    unit_->OnWheel(0, 0, 0, 3, 0);

    // Removal is not final: the same unit can be built again under the same index and hands out
    // its controls once more.
    unit_->BuildControls(0);
    EXPECT_TRUE(unit_->AreControlsBuilt());
    EXPECT_NE(unit_->GetPhysicalKey(0), nullptr);
}

// Watches every control an event of the unit may reach.
void WatchUnit(HookRecorder& recorder, const SurfaceInfoCU& unit)
{
    // Call this after BuildControls. Without controls the getters return null, and the knob lines
    // below dereference what they get.
    for (int i = 0; i < SurfaceInfoCU::kUnitSwitchCount; ++i)
        recorder.Watch(unit.GetUnitSwitch(i));
    for (int i = 0; i < SurfaceInfoCU::kTransportSwitchCount; ++i)
        recorder.Watch(unit.GetTransportSwitch(i));
    for (int i = 0; i < SurfaceInfoCU::kPhysicalKeyCount; ++i)
        recorder.Watch(unit.GetPhysicalKey(i));
    // A knob and its centre switch are separate controls with separate hooks, so both are watched.
    // Otherwise a press routed to the wrong one of the two would go unseen.
    for (int k = 0; k < SurfaceInfoCU::kScreenKnobCount; ++k) {
        recorder.Watch(unit.GetScreenKnob(k));
        recorder.Watch(unit.GetScreenKnob(k)->GetCenterSwitch());
    }
    recorder.Watch(unit.GetMonitorKnob());
    recorder.Watch(unit.GetMonitorKnob()->GetCenterSwitch());
    for (int s = 0; s < SurfaceInfoCU::kStripCount; ++s) {
        recorder.Watch(unit.GetStripFader(s));
        for (int k = 0; k < CQVSurfaceControlFaderStrip::kSwitchCount; ++k)
            recorder.Watch(unit.GetStripSwitch(s, k));
    }
    // Children 0 to 3 of the wheel section are switches. Child 4 is the wheel itself, for which
    // this getter returns null, so it is watched through GetWheel below.
    for (int i = 0; i < 4; ++i)
        recorder.Watch(unit.GetWheelSectionControl(i));
    recorder.Watch(unit.GetWheel());
}

// A control unit personality that binds nothing and records the
// interceptor the screen installs.
struct ControlPersonality : SurfacePersonality, CLCDSoftKeyHost {
    ControlPersonality() : SurfacePersonality(1, 4) {}
    void BuildHandlerTable() override {}
    void SetSoftKeyInterceptor(Interceptor interceptor) override { interceptor_ = std::move(interceptor); }
    void ResetSoftKeyInterceptor() override { interceptor_ = {}; }
    bool IsSurfaceShiftOn() const override { return false; }
    Interceptor interceptor_;
};

// What the model asks of its screen, in order; the real screen's road is
// the screens' own test (surfaceapp/screens/).
struct RecordingScreen final : ControlUnitScreen {
    bool CreateDefault(uint32_t connectionNumber) override
    {
        // Note returns true so that this line can record the call and report success in one step.
        return Note("create " + std::to_string(connectionNumber));
    }
    void SetConnection(std::shared_ptr<DeravuHWConnection> connection) override
    {
        // Note takes the mutex itself and releases it before returning. It has to come before the
        // guard below, because a std::mutex must not be locked twice by one thread.
        Note(connection ? "link" : "no link");
        std::lock_guard<std::mutex> held(lock);
        link = std::move(connection);
    }
    std::shared_ptr<DeravuHWConnection> GetConnection() override
    {
        // The pointer is copied under the lock, so the caller holds its own reference even if
        // SetConnection replaces the link right afterwards.
        std::lock_guard<std::mutex> held(lock);
        return link;
    }
    void SetSendingEnabled(bool enabled) override { Note(enabled ? "sending" : "not sending"); }
    void SetStripOffset(int16_t first) override { Note("offset " + std::to_string(first)); }
    void MarkWholeScreen(int32_t bands) override { Note("mark " + std::to_string(bands)); }
    void RefreshPages() override { Note("refresh"); }
    void DisconnectAll() override { Note("disconnect"); }
    void Shut() override { Note("shut"); }
    bool Note(const std::string& line)
    {
        std::lock_guard<std::mutex> held(lock);
        calls.push_back(line);
        return true;
    }
    std::vector<std::string> Calls()
    {
        // Returns a copy, which the caller can compare while further calls are still being
        // recorded.
        std::lock_guard<std::mutex> held(lock);
        return calls;
    }

    // Guards both calls and link. The test's own calls and the handling of the unit's replies can
    // reach the screen at different times and from different threads.
    std::mutex lock;
    std::vector<std::string> calls;
    std::shared_ptr<DeravuHWConnection> link;
};

// The unit linked to the simulated control unit, its input engaged, with
// the model root and a control unit personality registered.
class ControlUnitAtTheSimulatorTest : public UnitModelTest::SurfaceInfoLinkTest {
protected:
    ControlUnitAtTheSimulatorTest() : SurfaceInfoLinkTest(1, "QV Control Sim (Desk A)")
    {
        CQV2Surface::SetCurrent(&root_);
        SurfacePersonalityRegistry::Instance().Register(personality_);
        // Another owner of the base fixture's unit_, under its real type. The unchecked cast
        // relies on the simulator name given to the base constructor.
        control_ = std::static_pointer_cast<SurfaceInfoCU>(unit_);
    }
    ~ControlUnitAtTheSimulatorTest() override
    {
        {
            // This body runs before the base fixture is destroyed, so the link can still deliver
            // events. The application lock keeps them out while the controls go, and root_, a
            // member here, is destroyed before the base as well.
            KyScopedLock held(KyGlobalAppLock());
            control_->RemoveControls();
        }
        SurfacePersonalityRegistry::Delete();
        CQV2Surface::SetCurrent(nullptr);
    }
    // The place of the first line the simulator received with that label.
    size_t PlaceOf(const std::string& label)
    {
        const std::vector<std::string> lines = Received();
        // The pattern includes the closing quote, so a longer label that merely starts with this
        // one does not match.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("\"label\":\"" + label + "\"") != std::string::npos)
                return i;
        // A label that was not received gets the place after the last line. In the order check
        // below, a missing "RESET BITMAPS" therefore fails instead of passing as an early one.
        return lines.size();
    }

    CQV2Surface root_;
    std::shared_ptr<ControlPersonality> personality_ = std::make_shared<ControlPersonality>();
    std::shared_ptr<SurfaceInfoCU> control_;
    HookRecorder recorder_;
};

TEST_F(ControlUnitAtTheSimulatorTest, EventsFromTheUnitReachTheirControls)
{
    Connect();
    {
        // The link is already up, so the controls are built and hooked under the application lock,
        // with no event arriving in between.
        KyScopedLock held(KyGlobalAppLock());
        control_->BuildControls(0);
        WatchUnit(recorder_, *control_);
    }
    using U = const SurfaceInfoCU&;
    // One event to send and what it should cause. An empty target means that no hook may run;
    // otherwise slot is the hook's number on the target and hookValue the value it gets, which can
    // differ from the value sent.
    struct Route {
        uint32_t section, control, primitive;
        int32_t value;
        std::function<const CQVSurfaceControl*(U)> target;
        int slot;
        int32_t hookValue;
    };
    // Knob and fader values are converted on the way: 0xFFFE is -2 as a signed 16-bit number, and
    // the fader's 0x70200 arrives as 0x200 without its upper part. On a screen knob the primitive
    // picks the receiver: 0 is hook 0, 2 is hook 1, 3 is the centre switch, and 1 reaches nothing.
    const Route routes[] = {
        {5, 11, 0, 1, [](U u) { return u.GetPhysicalKey(11); }, 0, 1},
        {5, 12, 0, 1, [](U u) { return u.GetPhysicalKey(12); }, 0, 1},
        {5, 13, 0, 0, [](U u) { return u.GetPhysicalKey(13); }, 0, 0},
        {7, 3, 3, 1, [](U u) { return u.GetScreenKnob(3)->GetCenterSwitch(); }, 0, 1},
        {7, 5, 0, 0xFFFE, [](U u) { return u.GetScreenKnob(5); }, 0, -2},
        {7, 5, 2, 1, [](U u) { return u.GetScreenKnob(5); }, 1, 1},
        {10, 0, 0, 3, [](U u) { return u.GetMonitorKnob(); }, 0, 3},
        {4, 0, 0, 1, [](U u) { return u.GetUnitSwitch(SurfaceInfoCU::kStartStop); }, 0, 1},
        {4, 2, 0, 1, [](U u) { return u.GetWheelSectionControl(1); }, 0, 1},
        {6, 4, 0, 1, [](U u) { return u.GetTransportSwitch(4); }, 0, 1},
        {8, 2, 0, 1, [](U u) { return u.GetUnitSwitch(SurfaceInfoCU::kPageRight); }, 0, 1},
        {9, 2, 0, 1, [](U u) { return u.GetUnitSwitch(SurfaceInfoCU::kBankLeft); }, 0, 1},
        {11, 4, 0, 1, [](U u) { return u.GetUnitSwitch(SurfaceInfoCU::kFoot); }, 0, 1},
        {1, 0, 0, 0x70200, [](U u) { return u.GetStripFader(1); }, 0, 0x200},
        {1, 0, 1, 1, [](U u) { return u.GetStripFader(1); }, 1, 1},
        {3, 4, 0, 1, [](U u) { return u.GetStripSwitch(3, 4); }, 0, 1},
        // Outside the layout, and power, which is only logged: nothing.
        {5, 14, 0, 1, nullptr, 0, 0},
        {7, 3, 1, 1, nullptr, 0, 0},
        {7, 8, 0, 5, nullptr, 0, 0},
        {10, 1, 0, 5, nullptr, 0, 0},
        {11, 0, 0, 1, nullptr, 0, 0},
        {8, 3, 0, 1, nullptr, 0, 0},
        {1, 5, 0, 1, nullptr, 0, 0},
        {12, 0, 0, 1, nullptr, 0, 0},
    };
    // Filled in sending order and compared as a whole, so a lost, extra or reordered event fails
    // the test.
    std::vector<HookRecorder::Entry> expected;
    for (const Route& r : routes) {
        ASSERT_TRUE(sim_.SendMessage(kControlMessage, {r.section, r.control, r.primitive, r.value}));
        if (r.target)
            expected.push_back({r.target(*control_), r.slot, r.hookValue, 0});
    }
    // A wheel event turns the jog wheel whatever its section and control.
    ASSERT_TRUE(sim_.SendMessage(kWheelMessage, {9, 9, 9, 0xFFFD, 4}));
    // 0xFFFD is -3 as a signed 16-bit number. The message's last field, 4, does not show up in the
    // recorded entry.
    expected.push_back({control_->GetWheel(), 0, -3, 0});
    // Some of the events should cause nothing, so waiting for the expected number of entries would
    // miss a late stray one. The test lets the link settle before it compares.
    Settle();
    EXPECT_EQ(recorder_.Entries(), expected);
}

TEST_F(ControlUnitAtTheSimulatorTest, ScreenLivesFromTheScreenResourcesToTheTeardown)
{
    Connect();
    // The test keeps its own reference, so the recorded calls can still be read after the unit has
    // let go of the screen.
    const auto screen = std::make_shared<RecordingScreen>();
    std::shared_ptr<CUnitPersonality> given;
    std::shared_ptr<CLCDSoftKeyHost> host;
    SetControlUnitScreenMaker([&](std::shared_ptr<CUnitPersonality> personality, std::shared_ptr<CLCDSoftKeyHost> h) {
        given = std::move(personality);
        host = std::move(h);
        return screen;
    });
    ASSERT_EQ(control_->AllocGUIResources(), kSurfaceConnected);
    // The maker captures this test's locals by reference, so it must not stay installed. The
    // screen already made is unaffected, and the second allocation at the end finds no maker.
    SetControlUnitScreenMaker({});
    // The unit passes this number to CreateDefault, so the first expected entry is built from it.
    const uint32_t number = unit_->GetConnectionNumber();
    EXPECT_EQ(control_->GetScreenWindow(), screen);
    EXPECT_EQ(given, personality_) << "the registered personality feeds the screen";
    EXPECT_EQ(host.get(), static_cast<CLCDSoftKeyHost*>(personality_.get())) << "and is its soft-key host";
    EXPECT_EQ(screen->GetConnection(), unit_->GetConnection());
    // Reset, then initialised at the screen's size, before sending is on.
    ASSERT_TRUE(Eventually([&] { return SimReceived("INIT BITMAP"); }));
    EXPECT_LT(PlaceOf("RESET BITMAPS"), PlaceOf("INIT BITMAP"));
    const std::string init = Received()[PlaceOf("INIT BITMAP")];
    EXPECT_NE(init.find("\"length\":12,\"index\":0,\"width\":800,\"height\":480"), std::string::npos) << init;
    // The reply AllocGUIResources asked for marks the screen in four bands.
    ASSERT_TRUE(Eventually([&] { return hooks_->infos.load() >= 1; }));
    // Comes after the wait for the information reply. Without that wait "offset 8" could be
    // recorded before "mark 4", and the ordered comparison below would fail at random.
    control_->SetFirstStripNumber(8);
    EXPECT_TRUE(control_->RefreshScreenPages());
    {
        KyScopedLock held(KyGlobalAppLock());
        // The first part of the teardown runs under the application lock, which the enclosing
        // block releases before the second part starts.
        unit_->DestroySurfaceResourcesPart1Worker();
    }
    SurfaceInfo::DestroySurfaceResourcesPart2Main(unit_);
    EXPECT_EQ(control_->GetScreenWindow(), nullptr);
    // The unit's first strip (0) comes with the screen resources.
    const std::vector<std::string> expected = {"create " + std::to_string(number),
                                               "link",
                                               "sending",
                                               "offset 0",
                                               "mark 4",
                                               "offset 8",
                                               "refresh",
                                               "disconnect",
                                               "shut"};
    // The list is exact: the teardown ends with "disconnect" and "shut" and does not set an empty
    // connection, which would have added "no link".
    EXPECT_EQ(screen->Calls(), expected);

    // Without a maker the unit has no screen.
    control_->AllocGUIResources();
    EXPECT_EQ(control_->GetScreenWindow(), nullptr);
    // With no screen to refresh, the call reports false; with the screen in place it returned true
    // above.
    EXPECT_FALSE(control_->RefreshScreenPages());
    SurfaceInfo::DestroySurfaceResourcesPart2Main(unit_);
}

// With a control unit ahead of a mix unit, the mix unit's strips follow the
// control unit's four, both ways.
TEST(ControlUnitStripsTest, MixUnitAfterAControlUnitNumbersItsStripsFromFour)
{
    // No controls are built and no model root is set: the strip numbers follow from the units in
    // the list and their order alone.
    QV2SurfaceList list;
    // The order of the two Add calls matters. The control unit becomes unit 1 and the mix unit,
    // added after it, unit 2; units count from 1 and strips from 0.
    list.Add(SurfaceUnits::Create("QV Control Sim (A)", "MAC:00-00-00-00-00-01", UnitModelTest::kLoopback));
    list.Add(SurfaceUnits::Create("ZI Ziv Sim (B)", "MAC:00-00-00-00-00-02", UnitModelTest::kLoopback));
    // Unit 2 starts after the control unit's four strips, so its strip 3 is 4 + 3 = 7, and the
    // next line goes back with 7 - 4 = 3. The two calls take their arguments in opposite order:
    // unit then strip here, strip then unit there.
    EXPECT_EQ(list.LocalToGlobalStrip(2, 3), 7);
    EXPECT_EQ(list.GlobalToLocalStrip(7, 2), 3);
    // The first unit has nothing ahead of it, so its local and global numbers are the same.
    EXPECT_EQ(list.LocalToGlobalStrip(1, 3), 3);
    EXPECT_EQ(list.GlobalToLocalStrip(3, 2), -1) << "strip 3 is the control unit's";
}

}  // namespace
