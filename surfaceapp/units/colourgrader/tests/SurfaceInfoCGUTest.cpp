// The colour-grading unit's controls in the one control model: the address
// table, names, sections and LED addresses; the routing of the unit's
// events, from the simulated unit too; a second unit that builds nothing; a
// unit that moves from index 0 to 1; the information reply.
#include "surfaceapp/units/base/tests/ControlProbes.h"
#include "surfaceapp/units/base/tests/UnitLinkFixture.h"
#include "surfaceapp/units/colourgrader/SurfaceInfoCGU.h"

#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/colourgrader/src/CColorUnitOLedsWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using UnitModelTest::AddressOf;
using UnitModelTest::HookRecorder;
using Unit = SurfaceInfoCGU;

// The cast is unchecked: it relies on the factory choosing SurfaceInfoCGU for this name pattern.
// The unit comes back without a call to BuildControls, which is a separate step that the
// information reply test does without.
std::shared_ptr<SurfaceInfoCGU> MakeColorUnit(const std::string& label)
{
    return std::static_pointer_cast<SurfaceInfoCGU>(
        SurfaceUnits::Create("RI Duzez (" + label + ")", "MAC:00-1A-2B-3C-4D-5E", UnitModelTest::kLoopback));
}

// Every control of the unit that an event may reach.
void WatchUnit(HookRecorder& recorder, const SurfaceInfoCGU& unit)
{
    // The unit must have its controls built, because the knob loop below dereferences what GetKnob
    // returns, and that is null on a unit that built nothing.
    for (int k = 0; k < Unit::kControlCount; ++k)
        recorder.Watch(unit.GetControl(k));
    for (int i = 0; i < Unit::kSetCount; ++i) {
        // Rings and trackballs are watched apart from their motion switches, which are entries of
        // GetControl: a turn reaches GetWheel(2), while the touch-like event {2, 4, 1} reaches the
        // entry "Wheel Motion_2".
        recorder.Watch(unit.GetWheel(i));
        recorder.Watch(unit.GetTrackball(i));
    }
    for (int i = 0; i < Unit::kKnobCount; ++i) {
        recorder.Watch(unit.GetKnob(i));
        // The centre switch is a control of its own. Primitive 3 reaches it, while primitive 2
        // reaches the knob itself in slot 1, so both need watching to tell the two apart.
        recorder.Watch(unit.GetKnob(i)->GetCenterSwitch());
    }
}

// Compares addresses among the direct children only and never dereferences the child, so the
// caller may pass a pointer to a section that is already gone.
bool IsChild(const CQVSurfaceControl& parent, const CQVSurfaceControl* child)
{
    for (int i = 0; i < parent.GetChildCount(); ++i)
        if (parent.GetChild(i) == child)
            return true;
    return false;
}

// Gives each test a fresh root surface as the current one, into which the units made by Built put
// their sections. Section and child counts therefore start over with every test.
class ColorUnitModelTest : public ::testing::Test {
protected:
    ColorUnitModelTest() { CQV2Surface::SetCurrent(&root_); }
    ~ColorUnitModelTest() override
    {
        // The order matters: the units take their controls out while the root is alive and still
        // current, and only then is the current surface cleared, so that it does not point at a
        // destroyed root.
        for (const auto& unit : units_)
            unit->RemoveControls();
        CQV2Surface::SetCurrent(nullptr);
    }
    // Also returns a unit that refused to build, so callers check AreControlsBuilt. Keeping the
    // unit in the list is what gets its controls removed at the end of the test.
    std::shared_ptr<SurfaceInfoCGU> Built(int32_t index)
    {
        auto unit = MakeColorUnit("Desk " + std::to_string(index));
        unit->BuildControls(index);
        units_.push_back(unit);
        return unit;
    }

    CQV2Surface root_;
    // Declared after the root so that it is destroyed before it.
    std::vector<std::shared_ptr<SurfaceInfoCGU>> units_;
};

TEST_F(ColorUnitModelTest, LayoutHasItsNamesSectionsAndAddresses)
{
    auto unit = Built(0);
    ASSERT_TRUE(unit->AreControlsBuilt());
    EXPECT_EQ(unit->GetModelName(), "RI Duzez");
    EXPECT_EQ(unit->GetType(), 3u);
    EXPECT_EQ(unit->GetStripCount(), 0);

    // Registered after the root's own three: misc, colour grader, switches.
    const int first = root_.GetSectionCount() - 3;
    // With the root's own three sections the count is 6, so first is 3 and the unit's sections
    // stand at 3, 4 and 5. The order of registration is part of what is checked.
    EXPECT_EQ(root_.GetSection(first), unit->GetMiscSection());
    EXPECT_EQ(root_.GetSection(first + 1), unit->GetColorGraderSection());
    EXPECT_EQ(root_.GetSection(first + 2), unit->GetSwitchSection());
    EXPECT_EQ(unit->GetSwitchSection()->GetName(), "Switches");
    EXPECT_EQ(unit->GetSwitchSection()->GetSectionType(), -1);
    EXPECT_EQ(unit->GetMiscSection()->GetName(), "Misc Controls");
    EXPECT_EQ(unit->GetColorGraderSection()->GetName(), "ColorGraderSoftKey");
    EXPECT_EQ(unit->GetColorGraderSection()->GetSectionType(), 14);

    // One expected control: its index for GetControl, its name, and its LED's address, left empty
    // for a control that has no LED.
    struct Row {
        int k;
        const char* name;
        std::optional<tControlAddress> led;
    };
    // The addresses do not follow the index by a fixed offset, which is why samples come from
    // every group. Entry 24, "Copy 1", is control 2 of section 6, but entry 30, "Paste 3", is
    // control 7: six entries on, five controls on.
    const Row rows[] = {
        {0, "Color Grader Unit_0_R1", tControlAddress{0, 1, 1, 1, 0}},
        {2, "Color Grader Unit_0_R3", tControlAddress{0, 1, 6, 1, 0}},
        {5, "Color Grader Unit_0_R6", tControlAddress{0, 1, 12, 1, 0}},
        {6, "SoftKey1", tControlAddress{0, 1, 3, 1, 0}},
        {9, "SoftKey4", tControlAddress{0, 1, 8, 1, 0}},
        {14, "SoftKey9", tControlAddress{0, 1, 15, 1, 0}},
        {15, "Color Grader Unit_0_NavMode", tControlAddress{0, 1, 0, 1, 0}},
        {16, "Color Grader Unit_0_Shift Left", tControlAddress{0, 4, 2, 1, 0}},
        {17, "Color Grader Unit_0_Shift Right", tControlAddress{0, 4, 3, 1, 0}},
        {19, "Color Grader Unit_0_Page Right", tControlAddress{0, 3, 1, 1, 0}},
        {22, "Color Grader Unit_0_Bank3", tControlAddress{0, 3, 4, 1, 0}},
        {24, "Color Grader Unit_0_Copy 1", tControlAddress{0, 6, 2, 1, 0}},
        {30, "Color Grader Unit_0_Paste 3", tControlAddress{0, 6, 7, 1, 0}},
        {35, "Color Grader Unit_0_Transport 4", tControlAddress{0, 5, 4, 1, 0}},
        {36, "Color Grader Unit_0_Power", tControlAddress{0, 4, 0, 1, 0}},
        {37, "Color Grader Unit_0_Application", tControlAddress{0, 4, 1, 1, 0}},
        {39, "Color Grader Unit_0_TrackBall Motion_1", std::nullopt},
        {43, "Color Grader Unit_0_Wheel Motion_2", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CQVSurfaceControlSwitch* control = unit->GetControl(row.k);
        // The lines below dereference the control, so a missing one ends the test here.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetName(), row.name);
        EXPECT_EQ(AddressOf(control->GetLed()), row.led);
        // The address is checked from two sides, on the LED that was built and in the static
        // table. The table keeps only section, control and primitive, so the outer two numbers are
        // filled in as 0.
        if (row.led) {
            const Unit::tAddress entry = Unit::AddressOf(row.k);
            EXPECT_EQ((tControlAddress{0, entry.section, entry.control, entry.primitive, 0}), *row.led)
                << "the address table holds the LED's address";
        }
    }
    // The motion switches have no LED, so their table entries stay at the default value, in line
    // with the empty addresses of rows 39 and 43.
    for (int k = Unit::kLitCount; k < Unit::kControlCount; ++k)
        EXPECT_EQ(Unit::AddressOf(k), Unit::tAddress{}) << k;
    // Both ways of asking must give the same object, not just a control of the same name.
    for (int i = 0; i < Unit::kSoftKeyCount; ++i)
        EXPECT_EQ(unit->GetControl(Unit::kFirstSoftKey + i), unit->GetColorGraderSection()->GetKey(i));
    // 29 is the number of entries from 15, the NavMode key, to 43, the last motion switch: 43 - 15
    // + 1. The soft keys belong to the colour grader section and the knobs to the misc section.
    EXPECT_EQ(unit->GetSwitchSection()->GetChildCount(), 29);
    EXPECT_EQ(unit->GetSwitchSection()->GetChild(0), unit->GetControl(Unit::kNavMode)) << "made first";
    EXPECT_EQ(unit->GetTrackball(1)->GetName(), "Color Grader Unit_0_TrackBall_1");
    EXPECT_EQ(unit->GetWheel(2)->GetName(), "Color Grader Unit_0_Wheel_2");
    EXPECT_EQ(unit->GetKnob(5)->GetName(), "Color Grader Unit_0_Knob_5");
    EXPECT_TRUE(IsChild(*unit->GetMiscSection(), unit->GetKnob(5)));
    // One past the last entry and a negative index both give null, so callers can test the result
    // instead of the range.
    EXPECT_EQ(unit->GetControl(44), nullptr);
    EXPECT_EQ(unit->GetControl(-1), nullptr);
    EXPECT_EQ(unit->GetKnob(6), nullptr);
}

TEST_F(ColorUnitModelTest, EventsReachTheControlsOfTheRoutingTablesAndNothingElse)
{
    auto unit = Built(0);
    HookRecorder recorder;
    WatchUnit(recorder, *unit);
    using U = const SurfaceInfoCGU&;
    // One event and what should come of it. An empty target means that no watched control may hear
    // the event; slot and hookValue are what the control's hook should receive, which can differ
    // from the raw value.
    struct RouteCase {
        uint32_t section, control, primitive;
        int32_t value;
        std::function<CQVSurfaceControl*(U)> target;
        int slot;
        int32_t hookValue;
    };
    // Captures the index by value, so the control is looked up only when the case is checked.
    auto entry = [](int k) { return [k](U u) -> CQVSurfaceControl* { return u.GetControl(k); }; };
    // Keys report 1 for any value other than zero, so 9 arrives as 1. Knobs 0 to 5 are controls 6
    // to 11 of section 0, and their turn is read as a signed 16-bit number: 0xFFFE is 65534 -
    // 65536 = -2. Among the dropped events, control 0x100 would pass for control 0, the NavMode
    // key, if only its low byte were looked at.
    const RouteCase cases[] = {
        {1, 0, 0, 1, entry(Unit::kNavMode), 0, 1},
        {1, 3, 0, 1, entry(Unit::kFirstSoftKey), 0, 1},
        {1, 12, 0, 0, entry(5), 0, 0},  // "R6" released
        {1, 15, 2, 9, entry(14), 0, 1},
        {2, 3, 1, 1, entry(Unit::kFirstTrackballMotion + 1), 0, 1},
        {2, 4, 1, 1, entry(Unit::kFirstWheelMotion + 2), 0, 1},
        {3, 4, 0, 1, entry(22), 0, 1},  // "Bank3"
        {4, 0, 0, 1, entry(Unit::kPower), 0, 1},
        {4, 3, 0, 0, entry(Unit::kShiftRight), 0, 0},
        {5, 2, 0, 1, entry(Unit::kFirstTransport + 2), 0, 1},
        {6, 7, 0, 1, entry(Unit::kFirstPaste + 3), 0, 1},
        {6, 6, 0, 1, entry(Unit::kFirstCopy + 3), 0, 1},
        {0, 6, 0, 4, [](U u) { return u.GetKnob(0); }, 0, 4},
        {0, 11, 0, 0xFFFE, [](U u) { return u.GetKnob(5); }, 0, -2},
        {0, 7, 2, 1, [](U u) { return u.GetKnob(1); }, 1, 1},
        {0, 8, 3, 1, [](U u) { return u.GetKnob(2)->GetCenterSwitch(); }, 0, 1},
        // Outside the tables: nothing.
        {0, 5, 0, 4, nullptr, 0, 0},
        {0, 12, 0, 4, nullptr, 0, 0},
        {0, 6, 1, 4, nullptr, 0, 0},
        {1, 16, 0, 1, nullptr, 0, 0},
        {1, 0x100, 0, 1, nullptr, 0, 0},
        {2, 3, 0, 1, nullptr, 0, 0},
        {2, 6, 1, 1, nullptr, 0, 0},
        {3, 5, 0, 1, nullptr, 0, 0},
        {4, 4, 0, 1, nullptr, 0, 0},
        {5, 5, 0, 1, nullptr, 0, 0},
        {6, 8, 0, 1, nullptr, 0, 0},
        {7, 0, 0, 1, nullptr, 0, 0},
        {0xFFFFFFFF, 0, 0, 1, nullptr, 0, 0},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << " " << c.control << " " << c.primitive << " " << c.value);
        // The recorder is shared by all the cases, so each one is judged by how much the count
        // grows.
        const size_t before = recorder.Count();
        unit->OnControl(c.section, c.control, c.primitive, c.value, 77);
        const std::vector<HookRecorder::Entry> entries = recorder.Entries();
        // This must come before the target is called, since calling an empty std::function throws.
        if (!c.target) {
            EXPECT_EQ(entries.size(), before);
            continue;
        }
        // Exactly one new entry shows that no second control heard the event, and that the entry
        // read below belongs to this case.
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_EQ(entries.back().control, c.target(*unit));
        EXPECT_EQ(entries.back().slot, c.slot);
        EXPECT_EQ(entries.back().value, c.hookValue);
    }
}

TEST_F(ColorUnitModelTest, RingsAndTrackballsFollowTheirControlNumbers)
{
    auto unit = Built(0);
    HookRecorder recorder;
    WatchUnit(recorder, *unit);
    // Control 5 alone picks ring 2; the 9 and 3 around it make no difference, and the 100 at the
    // end does not show up in the recorded entry.
    unit->OnWheel(9, 5, 3, 7, 100);
    unit->OnWheel(0, 0, 0, -3, 0);
    unit->OnWheel(0, 6, 0, 1, 0);  // no ring
    // Trackballs answer to odd control numbers here: 1 is trackball 0 and 5 is trackball 2.
    // Numbers 0 and 7 lie just outside.
    unit->OnTrackball(0, 5, 0, 3, -4, 1, 1);
    unit->OnTrackball(0, 1, 0, -1, 2, 0, 0);
    unit->OnTrackball(0, 0, 0, 1, 1, 0, 0);  // no trackball
    unit->OnTrackball(0, 7, 0, 1, 1, 0, 0);  // no trackball
    // The whole list is compared, so an entry from one of the three dropped events would fail the
    // test too. A trackball's two deltas reach the hook combined into one value.
    const std::vector<HookRecorder::Entry> expected = {
        {unit->GetWheel(2), 0, 7, 0},
        {unit->GetWheel(0), 0, -3, 0},
        {unit->GetTrackball(2), 0, CQVSurfaceControlTrackBall::Combine(3, -4), 0},
        {unit->GetTrackball(0), 0, CQVSurfaceControlTrackBall::Combine(-1, 2), 0},
    };
    EXPECT_EQ(recorder.Entries(), expected);
}

// It is the index that decides, not the presence of another colour unit: the next test moves a
// lone unit to index 1 and it builds nothing either.
TEST_F(ColorUnitModelTest, ASecondColorUnitBuildsNothingAndDropsEveryEvent)
{
    auto first = Built(0);
    // Counted after the first unit has built, so the second must add nothing at all.
    const int children = root_.GetChildCount();
    auto second = Built(1);
    EXPECT_FALSE(second->AreControlsBuilt());
    EXPECT_EQ(root_.GetChildCount(), children);
    EXPECT_EQ(second->GetColorGraderSection(), nullptr);
    EXPECT_EQ(second->GetControl(0), nullptr);
    HookRecorder recorder;
    // Only the first unit is watched. The events below would reach its NavMode key, knob 0, ring 0
    // and trackball 0 if the second unit passed them on.
    WatchUnit(recorder, *first);
    second->OnControl(1, 0, 0, 1, 0);
    second->OnControl(0, 6, 0, 1, 0);
    second->OnWheel(0, 0, 0, 5, 0);
    second->OnTrackball(0, 1, 0, 5, 5, 0, 0);
    EXPECT_EQ(recorder.Count(), 0u) << "the first unit's controls are its own";
}

// The unit list changed so that unit 0 becomes unit 1: its sections leave
// the root, and its events must reach nothing, neither its old controls
// (freed with their sections) nor anything else.
TEST_F(ColorUnitModelTest, AUnitMovedFromIndexZeroToOneLetsGoOfItsControls)
{
    auto unit = Built(0);
    // Raw pointers, so that the test does not keep the sections alive itself. They are compared by
    // address later; the name in the failure message is read only if the section is still a child
    // of the root.
    const CQVSurfaceControl* sections[] = {unit->GetSwitchSection().get(), unit->GetColorGraderSection().get(),
                                           unit->GetMiscSection().get()};
    HookRecorder old;
    // Has to happen before the rebuild, because afterwards the unit's getters return null.
    WatchUnit(old, *unit);
    // Building at another index first lets go of what was built before, even though nothing new is
    // made at index 1.
    unit->BuildControls(1);
    EXPECT_FALSE(unit->AreControlsBuilt());
    for (const CQVSurfaceControl* section : sections)
        EXPECT_FALSE(IsChild(root_, section)) << section->GetName();
    EXPECT_EQ(unit->GetSwitchSection(), nullptr);
    for (int k = 0; k < Unit::kControlCount; ++k)
        EXPECT_EQ(unit->GetControl(k), nullptr) << k;
    EXPECT_EQ(unit->GetTrackball(0), nullptr);
    EXPECT_EQ(unit->GetKnob(0), nullptr);
    // Under the address sanitizer a freed control would be reported here.
    for (uint32_t section = 0; section <= 6; ++section)
        for (uint32_t control = 0; control < 16; ++control)
            for (uint32_t primitive = 0; primitive < 4; ++primitive)
                unit->OnControl(section, control, primitive, 1, 0);
    // Together with the 7 * 16 * 4 = 448 control events above, this covers every ring and
    // trackball number used in these tests except 7.
    for (uint32_t control = 0; control < 7; ++control) {
        unit->OnWheel(0, control, 0, 5, 0);
        unit->OnTrackball(0, control, 0, 5, 5, 0, 0);
    }
    EXPECT_EQ(old.Count(), 0u) << "events reached the controls the unit let go of";

    // Back at index 0 it builds and routes again.
    unit->BuildControls(0);
    // A new recorder is needed because the rebuilt controls are new objects, which the old one
    // does not watch.
    HookRecorder recorder;
    WatchUnit(recorder, *unit);
    unit->OnControl(6, 7, 0, 1, 0);
    // Guards the access to the first entry below.
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.Entries()[0].control, unit->GetControl(Unit::kFirstPaste + 3));
}

// Two-byte values are stored high byte first: 0x01 at 60 and 0x90 at 61 give 0x0190, which is 400.
// The bytes mostly differ, so a swapped or shifted field shows up as a wrong number. No controls
// are needed to take in a reply.
TEST_F(ColorUnitModelTest, InfoReplyStoresItsValues)
{
    auto unit = MakeColorUnit("Desk A");
    const UnitInfoRecord reply = UnitModelTest::ReplyWithBytes(3, {{60, 0x01},
                                                                   {61, 0x90},
                                                                   {62, 0x00},
                                                                   {63, 0x0E},
                                                                   {64, 0x44},
                                                                   {65, 0x45},
                                                                   {66, 0x55},
                                                                   {67, 0x66},
                                                                   {68, 0x06},
                                                                   {69, 0x07},
                                                                   {70, 0x08},
                                                                   {71, 0x09},
                                                                   {72, 0x72},
                                                                   {73, 1}});
    ASSERT_TRUE(unit->ProcessInfoReply(reply));
    const SurfaceInfo::tUnitInfo info = unit->GetUnitInfo();
    EXPECT_EQ(info.w[1], 0x0190) << "the trackballs' ticks per revolution";
    EXPECT_EQ(info.w[2], 14);
    EXPECT_EQ(info.w[0], 0x4445);
    EXPECT_EQ(info.w[3], 0x0607);
    EXPECT_EQ(info.w[4], 0x0809);
    EXPECT_EQ(info.a, 0x72u);
    EXPECT_EQ(info.displayType, 1u);
    EXPECT_EQ(info.w[7], 1) << "the rings' ticks keep their initial value";
}

// The colour unit linked to a simulated one: what its messages reach, and
// the window it keeps.
class ColorUnitAtTheSimulatorTest : public UnitModelTest::SurfaceInfoLinkTest {
protected:
    ColorUnitAtTheSimulatorTest() : SurfaceInfoLinkTest(3, "RI Duzez Sim (Desk A)")
    {
        CQV2Surface::SetCurrent(&root_);
        // The same unit as the base fixture's unit_, seen as its own class; the cast is unchecked
        // and relies on the name given to the base.
        color_ = std::static_pointer_cast<SurfaceInfoCGU>(unit_);
    }
    ~ColorUnitAtTheSimulatorTest() override
    {
        {
            // The controls are removed under the application lock, as they are built under it
            // below. The inner scope releases the lock before the base class is torn down.
            KyScopedLock held(KyGlobalAppLock());
            color_->RemoveControls();
        }
        CQV2Surface::SetCurrent(nullptr);
    }

    CQV2Surface root_;
    // Not the last owner: unit_ in the base outlives root_, so the controls have to be removed in
    // the destructor's body and cannot wait for the unit to go.
    std::shared_ptr<SurfaceInfoCGU> color_;
};

TEST_F(ColorUnitAtTheSimulatorTest, WheelTrackballAndTimedKnobMessagesReachTheirControls)
{
    Connect();
    HookRecorder recorder;
    {
        // Building and watching share one hold of the lock, which is released before the first
        // message is sent.
        KyScopedLock held(KyGlobalAppLock());
        color_->BuildControls(0);
        WatchUnit(recorder, *color_);
    }
    // TRACKBALL 02 00 01 00 FFFFFFFF 00000002 0000 0000; WHEEL 01 00 00 00
    // 00000003 00000000; the timed control 1B 00 06 00 00000004 00003039;
    // control 5 of section 0 is no knob.
    ASSERT_TRUE(sim_.SendMessage(2, {0, 1, 0, -1, 2, 0, 0}));
    ASSERT_TRUE(sim_.SendMessage(1, {0, 0, 0, 3, 0}));
    ASSERT_TRUE(sim_.SendMessage(2, {0, 5, 0, 4, -4, 0, 0}));
    ASSERT_TRUE(sim_.SendMessage(1, {0, 5, 0, 2, 0}));
    // Message 27 is 0x1B, the control message that carries a time; its 12345 is 0x3039 and comes
    // out as the fourth number of the recorded entry.
    ASSERT_TRUE(sim_.SendMessage(27, {0, 6, 0, 4, 12345}));
    ASSERT_TRUE(sim_.SendMessage(0, {0, 5, 0, 4}));
    // Messages travel over the link, so the entries are read only after it has settled.
    Settle();
    // Six messages give five entries, in the order they were sent; the last one, control 5 of
    // section 0, lies just below the first knob at 6.
    const std::vector<HookRecorder::Entry> expected = {
        {color_->GetTrackball(0), 0, CQVSurfaceControlTrackBall::Combine(-1, 2), 0},
        {color_->GetWheel(0), 0, 3, 0},
        {color_->GetTrackball(2), 0, CQVSurfaceControlTrackBall::Combine(4, -4), 0},
        {color_->GetWheel(2), 0, 2, 0},
        {color_->GetKnob(0), 0, 4, 12345},
    };
    EXPECT_EQ(recorder.Entries(), expected);
}

TEST_F(ColorUnitAtTheSimulatorTest, TheSimulatedUnitTellsItsTrackballTicks)
{
    Connect();
    Settle();
    EXPECT_EQ(color_->GetUnitInfo().w[1], 1024) << "the u16 at 60";
    EXPECT_EQ(color_->GetUnitInfo().displayType, 1u);
    // The new value reaches the unit without a second Connect. 400 is 0x0190, the same two bytes
    // at 60 and 61 as in the information reply test.
    sim_.SetInfo16(60, 400);
    Settle();
    EXPECT_EQ(color_->GetUnitInfo().w[1], 400);
}

TEST_F(ColorUnitAtTheSimulatorTest, TheWindowHasSixPagesAndTakesTheDisplayTypeOfTheReply)
{
    Connect();
    ASSERT_EQ(unit_->AllocGUIResources(), kSurfaceConnected);
    const std::shared_ptr<CColorUnitOLedsWindow> window = color_->GetScreenWindow();
    ASSERT_NE(window, nullptr);
    // The window does not have to be updating as soon as the resources are allocated, so this
    // waits before its display type, host window and pages are looked at.
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return window->IsUpdating(); }));
    EXPECT_EQ(window->GetDisplayType(), 1);
    ASSERT_TRUE(window->GetHostWindow());
    EXPECT_EQ(window->GetHostWindow()->name, "OLEDWnd");
    const std::vector<std::shared_ptr<COLedView>> pages = window->GetPages();
    // Ends the test on a wrong count, since pages[0] is read further down.
    ASSERT_EQ(pages.size(), 6u);
    // The pages lie side by side, each 128 wide and 64 high: page 5 starts at 5 * 128 = 640, and
    // all six span 768.
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i]->GetFrame(), (tDrawRect{float(i) * 128, 0, 128, 64})) << i;
    // Held to the end of the test body and released before the fixture's destructor takes the lock
    // itself. The local list of pages keeps them alive, so their state can still be read after the
    // resources are destroyed.
    KyScopedLock held(KyGlobalAppLock());
    unit_->DestroySurfaceResourcesPart1Worker();
    EXPECT_FALSE(pages[0]->IsAttached()) << "the pages let go of the unit";
}

}  // namespace
