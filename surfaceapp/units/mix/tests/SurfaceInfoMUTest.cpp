// The mix unit's controls in the one control model: their names, order,
// sections and addresses; the routing of the unit's events to them, in
// process and from the simulated unit over a real link; the information
// reply and the display manager through the unit's life.
#include "surfaceapp/units/base/tests/ControlProbes.h"
#include "surfaceapp/units/base/tests/UnitLinkFixture.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"

#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlKnobCell.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/mix/src/CFaderUnitOLedMgr.h"
#include "surfaceapp/unitsim/SimPictureImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using UnitModelTest::AddressOf;
using UnitModelTest::ChildNames;
using UnitModelTest::HookRecorder;
using UnitWireTest::Eventually;

constexpr uint8_t kControlMessage = 0;
constexpr uint8_t kTimedControlMessage = 27;

std::shared_ptr<SurfaceInfoMU> MakeMixUnit(const std::string& label, const KySocketAddress& address)
{
    // The cast is unchecked, so the name must be one for which the factory makes a SurfaceInfoMU.
    // The label goes between the brackets of the name and tells the units of one test apart.
    return std::static_pointer_cast<SurfaceInfoMU>(
        SurfaceUnits::Create("ZI Ziv Sim (" + label + ")", "MAC:00-1A-2B-3C-4D-5E", address));
}

bool IsChild(const CQVSurfaceControl& parent, const CQVSurfaceControl* child)
{
    // Looks at direct children and compares addresses without following the child pointer, so a
    // control nested deeper is not found and a null child simply matches nothing.
    for (int i = 0; i < parent.GetChildCount(); ++i)
        if (parent.GetChild(i) == child)
            return true;
    return false;
}

// The unit's keys: label, hardware section and control, lit by the unit.
struct KeyRow {
    const char* label;
    uint32_t section;
    int control;
    // Whether the key's LED has an address at the unit. A key with false here still has an LED
    // object, but AddressOf finds nothing on it.
    bool lit;
};
// The order of the rows counts: the layout test compares the key section's children with it one by
// one. "Power" therefore stands last, although it is control 0 of section 10 and its neighbours
// are controls 1 to 4.
const KeyRow kKeyRows[] = {
    {"Back", 8, 0, false},         {"Page Left", 8, 1, true},   {"Page Right", 8, 2, true},
    {"Inserts", 8, 3, true},       {"EQ", 8, 4, true},          {"Aux", 8, 5, true},
    {"Pan", 8, 6, true},           {"Chan", 8, 7, true},        {"Nudge Left", 9, 0, false},
    {"Nudge Right", 9, 1, false},  {"Bank Left", 9, 2, false},  {"Bank Right", 9, 3, false},
    {"Application", 10, 1, false}, {"Shift Left", 10, 2, true}, {"Shift Right", 10, 3, true},
    {"Foot", 10, 4, false},        {"Power", 10, 0, true},
};

CQVSurfaceControlSwitch* KeyOf(const SurfaceInfoMU& unit, uint32_t section, int control)
{
    // Any section other than 8 and 9 is taken as the miscellaneous group, which suits the table
    // above, where the remaining rows are all section 10.
    switch (section) {
        case 8:
            return unit.GetNavSwitch(control);
        case 9:
            return unit.GetBankSwitch(control);
        default:
            return unit.GetMiscSwitch(control);
    }
}

// Watches every control an event of the unit may reach.
void WatchUnit(HookRecorder& recorder, const SurfaceInfoMU& unit)
{
    // The unit must be built, because the knob's centre switch is reached through the knob's
    // pointer, which is null before the build. After a rebuild the unit has new controls, so the
    // tests call this again to have those watched too.
    for (const KeyRow& row : kKeyRows)
        recorder.Watch(KeyOf(unit, row.section, row.control));
    for (int s = 0; s < SurfaceInfoMU::kStripCount; ++s) {
        recorder.Watch(unit.GetStripFader(s));
        for (int k = 0; k < CQVSurfaceControlFaderStrip::kSwitchCount; ++k)
            recorder.Watch(unit.GetStripSwitch(s, k));
        recorder.Watch(unit.GetKnobCellKnob(s));
        recorder.Watch(unit.GetKnobCellKnob(s)->GetCenterSwitch());
        recorder.Watch(unit.GetKnobCellSwitch(s, SurfaceInfoMU::kCellTopSwitch));
        recorder.Watch(unit.GetKnobCellSwitch(s, SurfaceInfoMU::kCellBottomSwitch));
    }
}

// One event and what it reaches: the control (null: nothing), the hook
// slot and value.
struct RouteCase {
    uint32_t section, control, primitive;
    int32_t value;
    // The target is a function of the unit and not a pointer, because controls exist only after a
    // build and are made anew by the next one. One table can so serve any unit, before and after a
    // rebuild.
    std::function<CQVSurfaceControl*(const SurfaceInfoMU&)> target;
    int slot;
    int32_t hookValue;
};

std::vector<RouteCase> RouteCases()
{
    using U = const SurfaceInfoMU&;
    // Values are narrowed on the way. A knob turn uses the low 16 bits as a signed number: 0xFFFF
    // becomes -1, 0xFFFE becomes -2 and 0x10002 becomes 2. A fader position keeps the low 16 bits
    // unsigned, so 0x71234 becomes 0x1234. Touches and switches become 0 or 1, so 7 and 5 both
    // arrive as 1. The strip's switch index is not the hardware control: control 2 is switch 0,
    // and control 3 is switch 2.
    return {
        {3, 5, 6, 1, [](U u) { return u.GetKnobCellSwitch(3, SurfaceInfoMU::kCellTopSwitch); }, 0, 1},
        {3, 5, 7, 1, [](U u) { return u.GetKnobCellKnob(3); }, 0, 1},
        {3, 5, 0, 0xFFFF, [](U u) { return u.GetKnobCellKnob(3); }, 0, -1},
        {3, 5, 1, 0, [](U u) { return u.GetKnobCellKnob(3); }, 1, 0},
        {3, 5, 1, 7, [](U u) { return u.GetKnobCellKnob(3); }, 1, 1},
        {3, 5, 3, 0x10002, [](U u) { return u.GetKnobCellKnob(3); }, 0, 2},
        {3, 5, 9, 0xFFFE, [](U u) { return u.GetKnobCellKnob(3); }, 0, -2},
        {3, 5, 2, 1, [](U u) { return u.GetKnobCellKnob(3)->GetCenterSwitch(); }, 0, 1},
        {6, 5, 8, 0, [](U u) { return u.GetKnobCellSwitch(6, SurfaceInfoMU::kCellBottomSwitch); }, 0, 0},
        {8, 0, 4, 1, [](U u) { return u.GetNavSwitch(0); }, 0, 1},
        {10, 4, 0, 0, [](U u) { return u.GetMiscSwitch(4); }, 0, 0},
        {9, 3, 0, 1, [](U u) { return u.GetBankSwitch(3); }, 0, 1},
        {10, 0, 2, 5, [](U u) { return u.GetMiscSwitch(0); }, 0, 1},
        {2, 0, 0, 0x71234, [](U u) { return u.GetStripFader(2); }, 0, 0x1234},
        {2, 0, 1, 1, [](U u) { return u.GetStripFader(2); }, 1, 1},
        {0, 1, 0, 1, [](U u) { return u.GetStripSwitch(0, 1); }, 0, 1},
        {7, 2, 3, 1, [](U u) { return u.GetStripSwitch(7, 0); }, 0, 1},
        {5, 3, 1, 0, [](U u) { return u.GetStripSwitch(5, 2); }, 0, 0},
        {4, 4, 1, 1, [](U u) { return u.GetStripSwitch(4, 4); }, 0, 1},
        // Outside the layout: nothing.
        {2, 0, 2, 1, nullptr, 0, 0},
        {2, 6, 0, 1, nullptr, 0, 0},
        {8, 8, 1, 1, nullptr, 0, 0},
        {9, 4, 0, 1, nullptr, 0, 0},
        {10, 5, 0, 1, nullptr, 0, 0},
        {11, 0, 0, 1, nullptr, 0, 0},
        {255, 255, 255, 1, nullptr, 0, 0},
    };
}

// The model root, current for the test.
class MixUnitModelTest : public ::testing::Test {
protected:
    // Building a unit hangs its sections in the current root, so the root is made current before
    // any test body can build.
    MixUnitModelTest() { CQV2Surface::SetCurrent(&root_); }
    ~MixUnitModelTest() override
    {
        // Some tests have removed a unit's controls themselves, so this may be the second call for
        // it; RemoveControls has to accept a unit that has none. All units are removed while the
        // root is still current.
        for (const auto& unit : units_)
            unit->RemoveControls();
        CQV2Surface::SetCurrent(nullptr);
    }
    std::shared_ptr<SurfaceInfoMU> Built(int32_t index)
    {
        // The index goes into the names of the controls, as in "Mix Unit_1_Back", so two units
        // alive in one test need different ones. The unit is kept in units_ for the destructor to
        // take down.
        auto unit = MakeMixUnit("Desk " + std::to_string(index), UnitModelTest::kLoopback);
        unit->BuildControls(index);
        units_.push_back(unit);
        return unit;
    }

    // Declared before units_ and so destroyed after it: the units go while the root they were
    // built into still exists.
    CQV2Surface root_;
    std::vector<std::shared_ptr<SurfaceInfoMU>> units_;
};

TEST_F(MixUnitModelTest, LayoutHasItsNamesOrderSectionsAndAddresses)
{
    auto unit = MakeMixUnit("Desk A", UnitModelTest::kLoopback);
    EXPECT_EQ(unit->GetUnitIndex(), -1);
    EXPECT_EQ(unit->GetNavSwitch(0), nullptr) << "nothing before the build";
    unit->BuildControls(0);
    // This unit does not come from Built, since the test needs to see it unbuilt first, so it is
    // handed to the destructor's list by hand.
    units_.push_back(unit);
    EXPECT_TRUE(unit->AreControlsBuilt());
    EXPECT_EQ(unit->GetUnitIndex(), 0);

    const std::shared_ptr<CQV2SurfaceSection> keys = unit->GetSwitchSection();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetName(), "Mix Unit Switches");
    EXPECT_EQ(keys->GetSectionType(), -1);
    // The section is held through shared pointers, so the root may list it as a child but must not
    // delete it.
    EXPECT_NE(keys->GetFlags() & CQVSurfaceControl::kFlagNotOwnedByParent, 0u);
    EXPECT_TRUE(IsChild(root_, keys.get()));
    EXPECT_EQ(keys->GetRegistrationIndex(), -1) << "not registered with the root";
    std::vector<std::string> expected;
    for (const KeyRow& row : kKeyRows)
        expected.push_back(std::string("Mix Unit_0_") + row.label);
    EXPECT_EQ(ChildNames(*keys), expected) << "made in the layout's order";

    for (const KeyRow& row : kKeyRows) {
        SCOPED_TRACE(row.label);
        CQVSurfaceControlSwitch* key = KeyOf(*unit, row.section, row.control);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetName(), std::string("Mix Unit_0_") + row.label);
        // The switch itself carries no address. The address is on its LED, because that is what
        // the application sends to; presses are routed by section and control.
        EXPECT_EQ(AddressOf(key), std::nullopt) << "addresses go on the LED";
        if (row.lit)
            EXPECT_EQ(AddressOf(key->GetLed()), (tControlAddress{0, int32_t(row.section), row.control, 1, 0}));
        else
            EXPECT_EQ(AddressOf(key->GetLed()), std::nullopt);
    }

    const std::shared_ptr<CQV2SurfaceSectionOfKnobCells> cells = SurfaceInfoMU::GetKnobCellSection();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->GetName(), "Mix Knob Cells");
    EXPECT_EQ(cells->GetSectionType(), -1);
    EXPECT_TRUE(IsChild(root_, cells.get()));
    const std::shared_ptr<CQV2SurfaceSectionFader> faders = root_.GetFaderSection();
    ASSERT_EQ(faders->GetChildCount(), SurfaceInfoMU::kStripCount);
    ASSERT_EQ(cells->GetChildCount(), SurfaceInfoMU::kStripCount);
    for (int s = 0; s < SurfaceInfoMU::kStripCount; ++s) {
        SCOPED_TRACE(s);
        const std::string name = "Mix Unit_0_" + std::to_string(s) + "_";
        EXPECT_EQ(faders->GetChild(s)->GetName(), name + "ChanStrip");
        EXPECT_EQ(cells->GetChild(s)->GetName(), name + "KnobCell");
        EXPECT_EQ(unit->GetStripFader(s), static_cast<CQVSurfaceControlFaderStrip*>(faders->GetChild(s))->GetFader());
        // An address begins with the connection, 0 here because the unit is not linked, followed
        // by section, control and primitive. Strip 3's fader is thus 0, 3, 0, 0.
        EXPECT_EQ(AddressOf(unit->GetStripFader(s)), (tControlAddress{0, s, 0, 0, 0}));
        // "On" 0, "Solo" 1, "Record" 2, "FaderSelect" 3, "ChanSelect" 4, "Wave" 5.
        const std::optional<tControlAddress> leds[] = {tControlAddress{0, s, 2, 1, 0}, tControlAddress{0, s, 1, 1, 0},
                                                       tControlAddress{0, s, 3, 1, 0}, std::nullopt,
                                                       tControlAddress{0, s, 4, 1, 0}, std::nullopt};
        // The table is indexed by switch and gives the hardware control: "On" is switch 0 but
        // control 2, "Record" is switch 2 but control 3, while "Solo" and "ChanSelect" have the
        // same number in both. "FaderSelect" and "Wave" have no LED address.
        for (int k = 0; k < CQVSurfaceControlFaderStrip::kSwitchCount; ++k)
            EXPECT_EQ(AddressOf(unit->GetStripSwitch(s, k)->GetLed()), leds[k]) << k;
        auto* cell = static_cast<CQVSurfaceControlKnobCell*>(cells->GetChild(s));
        EXPECT_EQ(unit->GetKnobCellKnob(s), cell->GetKnob());
        EXPECT_EQ(unit->GetKnobCellSwitch(s, SurfaceInfoMU::kCellText), cell->GetText());
        EXPECT_EQ(unit->GetKnobCellSwitch(s, SurfaceInfoMU::kCellSmartSwitch), cell->GetSmartSwitch());
        // Primitives mean different things in the two directions. The top switch's LED is sent to
        // on 7 and the bottom one's on 9, while its presses arrive on 6 and 8; an incoming 7 or 9
        // is a turn of the knob.
        EXPECT_EQ(AddressOf(cell->GetTopSwitch()->GetLed()), (tControlAddress{0, s, 5, 7, 0}));
        EXPECT_EQ(AddressOf(cell->GetBottomSwitch()->GetLed()), (tControlAddress{0, s, 5, 9, 0}));
    }

    // Indexes outside the unit's controls find none.
    EXPECT_EQ(unit->GetNavSwitch(8), nullptr);
    // The indexes tried lie just past an end of each range: navigation keys run from 0 to 7, bank
    // keys from 0 to 3, miscellaneous keys from 0 to 4, strips from 0 to 7, strip switches from 0
    // to 5 and knob cell switches from 0 to 3.
    EXPECT_EQ(unit->GetBankSwitch(-1), nullptr);
    EXPECT_EQ(unit->GetMiscSwitch(5), nullptr);
    EXPECT_EQ(unit->GetStripFader(8), nullptr);
    EXPECT_EQ(unit->GetStripSwitch(0, 6), nullptr);
    EXPECT_EQ(unit->GetStripSwitch(-1, 0), nullptr);
    EXPECT_EQ(unit->GetKnobCellKnob(8), nullptr);
    EXPECT_EQ(unit->GetKnobCellSwitch(0, 4), nullptr);
}

TEST_F(MixUnitModelTest, EventsReachTheControlsOfTheLayoutAndNothingElse)
{
    auto unit = Built(0);
    HookRecorder recorder;
    WatchUnit(recorder, *unit);
    for (const RouteCase& c : RouteCases()) {
        SCOPED_TRACE(testing::Message() << c.section << " " << c.control << " " << c.primitive << " " << c.value);
        const size_t before = recorder.Count();
        unit->OnControl(c.section, c.control, c.primitive, c.value, 4242);
        const std::vector<HookRecorder::Entry> entries = recorder.Entries();
        // An empty target marks an event outside the layout. The recorder watches every control of
        // the unit, so an unchanged count means that it was not passed to a neighbour either.
        if (!c.target) {
            EXPECT_EQ(entries.size(), before);
            continue;
        }
        ASSERT_EQ(entries.size(), before + 1);
        // The stamp 4242 is given with each event, but only a knob's hook receives it as context;
        // other controls get 0. The knob's centre switch is a switch in this respect and gets 0 as
        // well.
        const bool knob = c.target(*unit)->GetType() == CQVSurfaceControl::kTypeKnob;
        EXPECT_EQ(entries.back(), (HookRecorder::Entry{c.target(*unit), c.slot, c.hookValue, knob ? 4242 : 0}));
    }
}

TEST_F(MixUnitModelTest, EventsAfterRemoveControlsReachNothing)
{
    auto unit = Built(0);
    HookRecorder recorder;
    WatchUnit(recorder, *unit);
    // The pointer stays good after the removal, since the strips belong to the root's fader
    // section and are left there. The test uses it to recognise the old fader.
    CQVSurfaceControlFader* fader = unit->GetStripFader(2);
    unit->RemoveControls();
    EXPECT_FALSE(unit->AreControlsBuilt());
    EXPECT_EQ(unit->GetSwitchSection(), nullptr);
    EXPECT_EQ(SurfaceInfoMU::GetKnobCellSection(), nullptr) << "unit 0 takes the knob cells with it";
    EXPECT_EQ(root_.GetChildCount(), 3) << "the root's own sections are left";
    ASSERT_EQ(root_.GetFaderSection()->GetChild(2)->GetChild(0), fader) << "the strips stay";
    for (const RouteCase& c : RouteCases())
        unit->OnControl(c.section, c.control, c.primitive, c.value, 0);
    // The old strips still exist and are still watched, so a count of 0 shows that the unit has
    // stopped routing to them, not merely that they were deleted.
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_EQ(unit->GetStripFader(2), nullptr);
    EXPECT_EQ(unit->GetNavSwitch(1), nullptr);
    EXPECT_EQ(unit->GetKnobCellKnob(3), nullptr);

    // Built again, it routes again, to its new controls.
    unit->BuildControls(0);
    // The rebuild made new controls, which the recorder does not know yet; without watching them
    // the next event would go uncounted.
    WatchUnit(recorder, *unit);
    unit->OnControl(2, 0, 0, 9, 0);
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.Entries()[0].control, unit->GetStripFader(2));
    // The old fader is still alive in the section, so the new one cannot have been given its
    // address by chance and the comparison is meaningful.
    EXPECT_NE(unit->GetStripFader(2), fader);
}

TEST_F(MixUnitModelTest, TwoUnitsShareTheFaderAndKnobCellSections)
{
    auto first = Built(0);
    auto second = Built(1);
    std::shared_ptr<CQV2SurfaceSectionOfKnobCells> cells = SurfaceInfoMU::GetKnobCellSection();
    const std::shared_ptr<CQV2SurfaceSectionFader> faders = root_.GetFaderSection();
    // Each build appends eight strips and eight cells to the shared sections. With the units built
    // in turn, strip s of unit 1 is child 8 + s: child 8 is its strip 0 and child 15 its strip 7.
    ASSERT_EQ(faders->GetChildCount(), 16);
    ASSERT_EQ(cells->GetChildCount(), 16);
    EXPECT_EQ(faders->GetChild(8)->GetName(), "Mix Unit_1_0_ChanStrip");
    EXPECT_EQ(cells->GetChild(15)->GetName(), "Mix Unit_1_7_KnobCell");
    EXPECT_NE(first->GetSwitchSection(), second->GetSwitchSection());
    EXPECT_EQ(second->GetNavSwitch(0)->GetName(), "Mix Unit_1_Back");
    // The root's own three sections, one key section for each of the two units, and the single
    // knob cell section they share.
    EXPECT_EQ(root_.GetChildCount(), 6);

    // The same hardware ids reach each unit's own controls.
    HookRecorder recorder;
    WatchUnit(recorder, *first);
    WatchUnit(recorder, *second);
    second->OnControl(3, 5, 6, 1, 0);
    first->OnControl(3, 5, 6, 1, 0);
    const std::vector<HookRecorder::Entry> entries = recorder.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The events are recorded in the order they were sent, unit 1 first. Its cell 3 is child 8 + 3
    // = 11 of the shared section, and child 1 of a cell is its top switch.
    EXPECT_EQ(entries[0].control, cells->GetChild(11)->GetChild(1));
    EXPECT_EQ(entries[1].control, cells->GetChild(3)->GetChild(1));

    // Removing unit 1 takes out only its key section.
    const std::shared_ptr<CQV2SurfaceSection> secondKeys = second->GetSwitchSection();
    second->RemoveControls();
    EXPECT_FALSE(IsChild(root_, secondKeys.get()));
    EXPECT_TRUE(IsChild(root_, first->GetSwitchSection().get()));
    EXPECT_EQ(faders->GetChildCount(), 16);
    EXPECT_EQ(cells->GetChildCount(), 16);
    EXPECT_EQ(SurfaceInfoMU::GetKnobCellSection(), cells);

    // Removing unit 0 drops the knob-cell section and the cells of both;
    // unit 1, built again meanwhile, then finds its cells gone but keeps
    // its strips and keys.
    second->BuildControls(1);
    // The removal of unit 1 left its eight old cells in place, so building it again appends eight
    // more: 16 + 8 = 24. From here on its strip 3 is child 16 + 3 = 19.
    ASSERT_EQ(cells->GetChildCount(), 24);
    WatchUnit(recorder, *second);
    // A weak pointer watches the section without keeping it alive, so the test can tell when the
    // last owner has let go.
    std::weak_ptr<CQV2SurfaceSectionOfKnobCells> gone = cells;
    const size_t before = recorder.Count();
    first->RemoveControls();
    EXPECT_FALSE(IsChild(root_, cells.get()));
    EXPECT_EQ(SurfaceInfoMU::GetKnobCellSection(), nullptr);
    EXPECT_FALSE(gone.expired()) << "this test still holds it";
    EXPECT_EQ(faders->GetChildCount(), 24);
    EXPECT_EQ(second->GetKnobCellKnob(3), cells->GetChild(19)->GetChild(0)) << "alive while held";
    // This was the last strong reference. Unit 1 does not keep the section alive, so its getter
    // turns to null once the section is gone, where it still found the knob a moment earlier.
    cells.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(second->GetKnobCellKnob(3), nullptr);
    // Unit 1 still counts as built here, so its routing does run for these two events. It has to
    // notice that the cells are gone instead of following pointers to deleted controls.
    second->OnControl(3, 5, 7, 1, 0);
    second->OnControl(3, 5, 6, 1, 0);
    EXPECT_EQ(recorder.Count(), before);
    // The loss is limited to the cells: the fader event and the navigation key event are each
    // recorded, which makes the two added to the count.
    second->OnControl(3, 0, 0, 5, 0);
    second->OnControl(8, 1, 0, 1, 0);
    EXPECT_EQ(recorder.Count(), before + 2);

    // The root's reset deletes every strip: unit 1's strip events then
    // reach nothing until it is built again.
    root_.Reset();
    // The unit must not hand out a pointer to a strip that the root has deleted, so the getter
    // gives null. The fader and switch events that follow find no control in the same way.
    EXPECT_EQ(second->GetStripFader(3), nullptr);
    second->OnControl(3, 0, 0, 5, 0);
    second->OnControl(3, 1, 0, 1, 0);
    EXPECT_EQ(recorder.Count(), before + 2);
}

TEST_F(MixUnitModelTest, InfoReplyStoresItsValuesAndGivesTheAdapterTheFaderResolution)
{
    CQV2HWAdapter adapter;
    // The adapter has to be installed before the reply is processed, since that is when the unit
    // passes on its fader resolution.
    UnitModelTest::InstalledAdapter installed(adapter);
    auto unit = MakeMixUnit("Desk A", UnitModelTest::kLoopback);
    EXPECT_EQ(unit->GetUnitInfo().displayType, 0u);
    // Builds a reply for unit type 2, the mix unit, from pairs of byte position and value, so each
    // case names just the bytes it is about.
    const auto reply = [](std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
        return UnitModelTest::ReplyWithBytes(2, bytes);
    };
    ASSERT_TRUE(unit->ProcessInfoReply(reply({{60, 0x01},
                                              {61, 0x02},
                                              {62, 0x03},
                                              {63, 0xFF},
                                              {64, 0x04},
                                              {65, 0x05},
                                              {66, 0x66},
                                              {67, 0x67},
                                              {68, 0x06},
                                              {69, 0x07},
                                              {70, 0x08},
                                              {71, 0x09},
                                              {72, 0x72},
                                              {73, 3}})));
    const SurfaceInfo::tUnitInfo info = unit->GetUnitInfo();
    // Two-byte values come high byte first: bytes 60 and 61, 0x01 and 0x02, give 0x0102. In the
    // same way bytes 62 and 63 give 0x03FF, which is 1023 and becomes the fader resolution.
    EXPECT_EQ(info.w[5], 0x0102);
    EXPECT_EQ(info.w[6], 1023);
    EXPECT_EQ(info.w[0], 0x0405);
    EXPECT_EQ(info.c, 0x66);
    EXPECT_EQ(info.b, 0x67);
    EXPECT_EQ(info.w[3], 0x0607);
    EXPECT_EQ(info.w[4], 0x0809);
    EXPECT_EQ(info.a, 0x72u);
    EXPECT_EQ(info.displayType, 3u);
    EXPECT_EQ((std::array<uint16_t, 3>{info.w[1], info.w[2], info.w[9]}), (std::array<uint16_t, 3>{1, 1, 1}));
    EXPECT_EQ(adapter.GetFaderResolution(), 1023);
    // The level 20 lands on 1023, the resolution just taken from the reply, so the adapter's
    // conversion works with it too.
    EXPECT_EQ(adapter.DbToPosition(20), 1023u);

    // 32,768 and up read as signed are below 1: the adapter keeps 1023.
    for (uint8_t high : {0x80, 0xFF}) {
        // Byte 62 is the high byte, so the words are 0x8000 and 0xFF00, as signed numbers -32,768
        // and -256. The unit stores each word as it came; it is the adapter that refuses a
        // resolution below 1.
        ASSERT_TRUE(unit->ProcessInfoReply(reply({{62, high}, {63, 0x00}})));
        EXPECT_EQ(unit->GetUnitInfo().w[6], uint16_t(high << 8));
        EXPECT_EQ(adapter.GetFaderResolution(), 1023);
    }
}

// The unit linked to the simulated mix unit, its input engaged, with the
// model root and the mix unit personality registered.
class MixUnitAtTheSimulatorTest : public UnitModelTest::SurfaceInfoLinkTest {
protected:
    MixUnitAtTheSimulatorTest()
    {
        CQV2Surface::SetCurrent(&root_);
        SurfacePersonalityRegistry::Instance().Register(personality_);
        mix_ = std::static_pointer_cast<SurfaceInfoMU>(unit_);
    }
    ~MixUnitAtTheSimulatorTest() override
    {
        {
            // The controls are removed under the application lock and while the root is still
            // current, as the build was done; the registry and the root are let go afterwards.
            KyScopedLock held(KyGlobalAppLock());
            mix_->RemoveControls();
        }
        SurfacePersonalityRegistry::Delete();
        CQV2Surface::SetCurrent(nullptr);
    }
    void Build()
    {
        // The build and the watching happen under one hold of the lock, so no other holder of the
        // lock can get in between and find controls that are built but not yet watched.
        KyScopedLock held(KyGlobalAppLock());
        mix_->BuildControls(0);
        WatchUnit(recorder_, *mix_);
    }

    CQV2Surface root_;
    // A mix unit personality that binds nothing.
    struct MixPersonality : SurfacePersonality {
        // Type 2 is the mix unit's. The empty handler table matters: a personality that bound
        // handlers of its own would compete with the recorder's hooks.
        MixPersonality() : SurfacePersonality(2, 8) {}
        void BuildHandlerTable() override {}
    };
    std::shared_ptr<SurfacePersonality> personality_ = std::make_shared<MixPersonality>();
    std::shared_ptr<SurfaceInfoMU> mix_;
    HookRecorder recorder_;
};

TEST_F(MixUnitAtTheSimulatorTest, EventsFromTheUnitReachTheirControlsOnceBuilt)
{
    Connect();
    // Before the build: dropped.
    for (const RouteCase& c : RouteCases())
        ASSERT_TRUE(sim_.SendMessage(kControlMessage, {c.section, c.control, c.primitive, c.value}));
    // The early events must be through before the build. One still under way could reach the new
    // controls and be counted, though it was sent when there were none.
    Settle();
    Build();
    EXPECT_EQ(recorder_.Count(), 0u);

    std::vector<HookRecorder::Entry> expected;
    for (const RouteCase& c : RouteCases()) {
        // This message carries no time stamp, so the expected context is 0 even for the knobs,
        // unlike the in-process test, which passes a stamp with every event.
        ASSERT_TRUE(sim_.SendMessage(kControlMessage, {c.section, c.control, c.primitive, c.value}));
        if (c.target)
            expected.push_back({c.target(*mix_), c.slot, c.hookValue, 0});
    }
    // A time-stamped turn gives the knob its stamp as hook context.
    ASSERT_TRUE(sim_.SendMessage(kTimedControlMessage, {1, 5, 7, 0xFFFF, 123456}));
    // The value 0xFFFF is a turn of -1, and the message's last number arrives unchanged as the
    // hook's context.
    expected.push_back({mix_->GetKnobCellKnob(1), 0, -1, 123456});
    // The wait ends as soon as enough entries are there. The Settle after it lets any surplus
    // events arrive, so that the exact comparison would catch an event delivered twice.
    ASSERT_TRUE(Eventually([&] { return recorder_.Count() >= expected.size(); }));
    Settle();
    EXPECT_EQ(recorder_.Entries(), expected);

    // Removed, the unit's events reach nothing (its keys and cells are gone).
    {
        KyScopedLock held(KyGlobalAppLock());
        mix_->RemoveControls();
    }
    for (const RouteCase& c : RouteCases())
        ASSERT_TRUE(sim_.SendMessage(kControlMessage, {c.section, c.control, c.primitive, c.value}));
    Settle();
    // The total must stand where it was before the removal: the whole table was sent again and
    // added nothing.
    EXPECT_EQ(recorder_.Count(), expected.size());
}

// A second mix unit on a link of its own: each unit's events reach its own
// controls in the shared sections, and each addresses its own link.
TEST_F(MixUnitAtTheSimulatorTest, TwoUnitsOnTwoLinksShareTheSectionsAndKeepTheirEvents)
{
    UnitSim::SimUnit otherSim{2, [](const std::string&) {}};
    otherSim.SetMac(UnitModelTest::kMac);
    // Started with port 0, the simulator gets a free port from the system. The unit's address asks
    // for that port afterwards, so the start has to come before the unit is made.
    ASSERT_TRUE(otherSim.Start(0));
    const std::shared_ptr<SurfaceInfoMU> other = MakeMixUnit("Desk B", KySocketAddress(0x7F000001u, otherSim.Port()));
    other->SetSelf(other);
    Connect();
    ASSERT_EQ(other->AllocConnection(other, 8), kSurfaceConnected);
    other->GetConnection()->EngageClutch();
    Build();
    {
        KyScopedLock held(KyGlobalAppLock());
        other->BuildControls(1);
        WatchUnit(recorder_, *other);
    }
    ASSERT_EQ(root_.GetFaderSection()->GetChildCount(), 16);
    ASSERT_EQ(SurfaceInfoMU::GetKnobCellSection()->GetChildCount(), 16);
    // Each unit is paired with its own simulator and both are sent the same section, control and
    // primitive. Section 3 is the same in both addresses, so the connection number is what tells
    // the units apart.
    for (const auto& [unit, sim] : {std::pair{mix_.get(), &sim_}, std::pair{other.get(), &otherSim}}) {
        const auto address = AddressOf(unit->GetKnobCellSwitch(3, SurfaceInfoMU::kCellTopSwitch)->GetChild(0));
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(address->connection, int32_t(unit->GetConnectionNumber()));
        EXPECT_EQ(address->section, 3) << "each unit's strips are its sections 0 to 7";
        ASSERT_TRUE(sim->SendMessage(kControlMessage, {3, 5, 6, 1}));
    }
    // Sent by the second unit alone, so the first unit's "Back" key must not show up among the
    // entries.
    ASSERT_TRUE(otherSim.SendMessage(kControlMessage, {8, 0, 0, 1}));
    Settle(*unit_);
    Settle(*other);
    std::vector<HookRecorder::Entry> entries = recorder_.Entries();
    // Nothing fixes the order between two separate links, so both lists are sorted by control
    // address before they are compared. The three expected controls are different, so the sorting
    // leaves no ties.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.control < b.control; });
    std::vector<HookRecorder::Entry> expected{{mix_->GetKnobCellSwitch(3, SurfaceInfoMU::kCellTopSwitch), 0, 1, 0},
                                              {other->GetKnobCellSwitch(3, SurfaceInfoMU::kCellTopSwitch), 0, 1, 0},
                                              {other->GetNavSwitch(0), 0, 1, 0}};
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.control < b.control; });
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(other->GetNavSwitch(0)->GetName(), "Mix Unit_1_Back");

    {
        KyScopedLock held(KyGlobalAppLock());
        // The fixture knows nothing of the second unit, so the test takes it down itself: controls
        // and first teardown part under the lock, the second part outside it, and its simulator
        // last.
        other->RemoveControls();
        other->DestroySurfaceResourcesPart1Worker();
    }
    SurfaceInfo::DestroySurfaceResourcesPart2Main(other);
    otherSim.Stop();
}

TEST_F(MixUnitAtTheSimulatorTest, DisplayManagerLivesFromTheScreenResourcesToTheTeardown)
{
    // The 16-bit value is written high byte first, so position 72 receives 0 and position 73
    // receives 3. It is set before the connect so that the first reply already carries it.
    EXPECT_EQ(sim_.SetInfo16(72, 3), true) << "display type 3 in byte 73";
    EXPECT_EQ(mix_->AllocGUIResources(), kSurfaceNotConnected) << "not linked: nothing made";
    EXPECT_EQ(mix_->GetDisplayManager(), nullptr);
    Connect();
    EXPECT_EQ(mix_->AllocGUIResources(), kSurfaceConnected);
    // The test keeps its own shared pointer, which lets it go on asking the manager after the unit
    // has given it up in the teardown.
    const std::shared_ptr<CFaderUnitOLedMgr> manager = mix_->GetDisplayManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(mix_->GetScreenWindow(), manager);
    EXPECT_EQ(manager->GetPersonality(), personality_) << "the personality registered for the mix unit";
    EXPECT_EQ(manager->GetConnection(), unit_->GetConnection());
    ASSERT_TRUE(manager->GetHostWindow().has_value());
    EXPECT_EQ(manager->GetHostWindow()->connectionNumber, unit_->GetConnectionNumber());

    // The reply that AllocGUIResources asked for (the simulator may answer
    // before the lines above ran): display type 3 gives 1 and updates start.
    ASSERT_TRUE(Eventually([&] { return hooks_->infos.load() == 1; }));
    EXPECT_EQ(mix_->GetUnitInfo().displayType, 3u);
    EXPECT_EQ(manager->GetDisplayType(), 1);
    EXPECT_TRUE(manager->IsUpdating());
    // Every reply draws every page again.
    manager->TakePagesToRedraw();
    Settle();
    // The pages due until then were taken away just before, so all eight listed here were marked
    // during the Settle. Page numbers in this list start at 1, while GetPage counts from 0.
    EXPECT_EQ(manager->TakePagesToRedraw(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(manager->GetDisplayType(), 1);
    // With a window, another allocation makes none.
    EXPECT_EQ(mix_->AllocGUIResources(), kSurfaceConnected);
    EXPECT_EQ(mix_->GetDisplayManager(), manager);

    mix_->SetFirstStripNumber(16);
    EXPECT_EQ(manager->GetFirstChannelNumber(), 16);
    // The last of the eight pages shows the first channel plus its index: 16 + 7 = 23.
    EXPECT_EQ(manager->GetPage(7)->GetChannel(), 23);

    {
        KyScopedLock held(KyGlobalAppLock());
        unit_->DestroySurfaceResourcesPart1Worker();
    }
    // The teardown goes in two steps. The first detaches the manager from the personality and its
    // pages, but the unit still holds it; the second takes away the host window, stops the updates
    // and makes the unit drop it.
    EXPECT_EQ(manager->GetPersonality(), nullptr) << "let go of the unit";
    EXPECT_FALSE(manager->GetPage(0)->IsAttached());
    EXPECT_EQ(mix_->GetDisplayManager(), manager);
    SurfaceInfo::DestroySurfaceResourcesPart2Main(unit_);
    EXPECT_EQ(mix_->GetDisplayManager(), nullptr);
    EXPECT_FALSE(manager->GetHostWindow().has_value());
    EXPECT_FALSE(manager->IsUpdating());
    // Without a window these do nothing.
    mix_->SetFirstStripNumber(8);
    EXPECT_EQ(manager->GetFirstChannelNumber(), 16);
}

// Through the unit record, as the settings window asks it: the unit's
// first display (section 0) receives the information page the manager drew
// there, and hiding it brings the usual content back.
TEST_F(MixUnitAtTheSimulatorTest, TheUnitsInformationReachesItsFirstDisplayUntilItIsHidden)
{
    // The pages are drawn with Qt, and drawing text there needs a GUI application object, so it
    // must exist before the manager draws.
    EnsureGuiApplication();
    ASSERT_TRUE(sim_.SetInfoField("firmware", 0x01020304));
    SurfaceInfo& unit = *unit_;
    EXPECT_FALSE(unit.ShowUnitInfo(true)) << "no displays before the screen resources";
    Connect();
    ASSERT_EQ(mix_->AllocGUIResources(), kSurfaceConnected);
    const std::shared_ptr<CFaderUnitOLedMgr> manager = mix_->GetDisplayManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(Eventually([&] { return hooks_->infos.load() >= 1; }));
    const auto flush = [&] {
        // The window sends its picture once in kTicksPerFlush draw ticks. Giving that many ticks
        // reaches a flush wherever the count stood, and the Settle then waits for the unit to take
        // it.
        for (int i = 0; i < CQDWindow::kTicksPerFlush; ++i)
            manager->Draw(CQDWindow::kDrawTick);
        Settle();
    };
    // What display 1 shows of the manager's picture, lit where not black.
    const auto drawn = [&] {
        const tDrawPoint origin = CFaderUnitOLedMgr::DisplayOrigin(1);
        const QImage part =
            manager->GetPicture().copy(origin.x, origin.y, 128, 64).convertToFormat(QImage::Format_RGB32);
        // Pixels are listed row by row, the order in which the simulator's picture is compared
        // with them. The mask drops the top byte, which is not part of the colour, so black gives
        // 0 and counts as dark.
        std::vector<bool> lit;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                lit.push_back((part.pixel(x, y) & 0xFFFFFF) != 0);
        return lit;
    };
    const auto shown = [&] {
        UnitSim::SimPicture picture;
        // Without a picture from the simulator the list stays empty. That is why the test checks
        // for 128 * 64 = 8192 entries first: a missing picture then fails with a clear reason.
        std::vector<bool> lit;
        if (sim_.GetPicture("oled-0-6", picture))
            for (const uint16_t pixel : picture.pixels)
                lit.push_back(pixel == 0xFFFF);
        return lit;
    };
    flush();
    // Taken before the information is shown, so that the page can be proved different from what
    // the display had on it.
    const std::vector<bool> usual = shown();

    ASSERT_TRUE(unit.ShowUnitInfo(true));
    EXPECT_TRUE(manager->IsShowingUnitInfo());
    // The firmware value 0x01020304 is shown by its upper three bytes, 1.2.3.
    EXPECT_NE(manager->GetView(0)->GetUnitInfoText().find("Firmware:  1.2.3"), std::string::npos)
        << manager->GetView(0)->GetUnitInfoText();
    flush();
    const std::vector<bool> info = shown();
    ASSERT_EQ(info.size(), size_t(128 * 64)) << "display 1 received a picture";
    EXPECT_EQ(info, drawn()) << "the unit shows what the manager drew";
    EXPECT_NE(info, usual);
    UnitSim::SimPicture picture;
    ASSERT_TRUE(sim_.GetPicture("oled-0-6", picture));
    EXPECT_TRUE(UnitSim::ToImage(picture).save("MixUnitInfoDisplay.png")) << "for a person to look at";

    ASSERT_TRUE(unit.ShowUnitInfo(false));
    EXPECT_FALSE(manager->IsShowingUnitInfo());
    flush();
    // drawn reads the manager's picture afresh, so this compares the unit with the content drawn
    // after the hiding, not with the information page.
    EXPECT_EQ(shown(), drawn());
    EXPECT_NE(shown(), info) << "the usual content again";
    // The teardown as the application runs it: its first part on the
    // worker, under the global application lock.
    {
        KyScopedLock held(KyGlobalAppLock());
        unit_->DestroySurfaceResourcesPart1Worker();
    }
    // The second part runs after the lock has been released, on the test's own thread.
    SurfaceInfo::DestroySurfaceResourcesPart2Main(unit_);
}

}  // namespace
