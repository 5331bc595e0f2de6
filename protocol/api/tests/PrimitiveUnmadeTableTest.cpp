// A primitive's own value table is made when it is first written: until
// then every read, reset and description for a peer answers as a made but
// untouched table of the kind would, and makes nothing; what is written
// after the table is made stays.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyControlMaker.h"
#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/tests/ControlAssignmentFixtures.h"
#include "protocol/api/tests/PrimitiveStateFixtures.h"
#include "protocol/core/KyStatus.h"

namespace {

using primitive_state_test::Marshalled;

// Every read of the table a client or a peer can make, with its status.
auto Reads(ImplKyPrimitiveControl& primitive)
{
    int32_t type = -1;
    uint16_t size = 0;
    uint16_t virtualSize = 0;
    int32_t value = -1;
    float number = -1.0F;
    tString text = u"unread";
    uint16_t found = 0;
    const int32_t statuses[] = {primitive.GetValueType(type),
                                primitive.GetValueTableSize(size),
                                primitive.GetVirtualValueTableSize(virtualSize),
                                primitive.GetCurrentValue(value),
                                primitive.GetValueAt(1, number),
                                primitive.GetValueAt(0, text, kSTRLEN_Full),
                                primitive.GetIndexForValue(0, found)};
    const bool flags[] = {primitive.IsInitializedByProcessorModeler(), primitive.IsAlgorithmic(),
                          primitive.IsValueIsCalculatedByTable()};
    return std::make_tuple(std::vector<int32_t>(std::begin(statuses), std::end(statuses)), type, size, virtualSize,
                           value, number, text, found, std::vector<bool>(std::begin(flags), std::end(flags)),
                           primitive.GetAlgorithmId());
}

// The reads and the marshalled form (what a peer is sent).
auto State(ImplKyPrimitiveControl& primitive)
{
    return std::make_tuple(Reads(primitive), Marshalled(primitive));
}

// The flags of the table in use, made if it was not.
auto TableFlags(ImplKyPrimitiveControl& primitive)
{
    return std::make_tuple(primitive.Table().Flags(), primitive.Table().HasTexts());
}

}  // namespace

TEST(PrimitiveUnmadeTable, EachKindReadsAsIfItsTableWereMadeAndReadingMakesNone)
{
    struct Case {
        tPRM kind;
        bool tableSetUpByKind;  // the kind loads a table of its own when made
    };
    const Case cases[] = {
        {kPRM_AutomationStatus, false},  // it reads the kind's shared table
        {kPRM_Graph, true},
        {kPRM_Joystick, false},
        {kPRM_Knob, false},
        {kPRM_Led, false},  // it shares the process's LED table
        {kPRM_Meter, false},
        {kPRM_Slider, false},
        {kPRM_Switch, false},
        {kPRM_TextDisplay, false},
        {kPRM_Trackball, true},
        {kPRM_Wheel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int32_t(c.kind));
        std::unique_ptr<KyPrimitiveControlLegacy> first = KyMakePrimitive(c.kind);
        std::unique_ptr<KyPrimitiveControlLegacy> second = KyMakePrimitive(c.kind);
        ASSERT_TRUE(first != nullptr && first->HasImplementation());
        ImplKyPrimitiveControl& fresh = first->Implementation();
        ImplKyPrimitiveControl& reset = second->Implementation();

        const auto unmade = State(fresh);
        EXPECT_EQ(fresh.OwnTableMade(), c.tableSetUpByKind);
        fresh.Table();
        EXPECT_EQ(State(fresh), unmade) << "made, the table reads as it did unmade";

        // A reset changes an unmade table's flags as it changes a made one's
        // (a joystick's and an LED's range flag goes), and makes nothing.
        EXPECT_EQ(reset.Reset(), fresh.Reset());
        const auto resetUnmade = State(reset);
        EXPECT_EQ(reset.OwnTableMade(), c.tableSetUpByKind);
        EXPECT_EQ(TableFlags(reset), TableFlags(fresh));
        EXPECT_EQ(State(reset), resetUnmade);
    }
}

TEST(PrimitiveUnmadeTable, TheFirstWriteMakesTheTableWithTheKindsFlagsAndItsEntriesStay)
{
    KyPrimitiveJoystickLegacy joystick;
    ImplKyPrimitiveControl& grid = joystick.Implementation();
    ASSERT_FALSE(grid.OwnTableMade());
    ASSERT_EQ(joystick.Kind().InitializePosition(kTYP_Integer, 2, 2), 0);
    EXPECT_TRUE(grid.OwnTableMade());
    ASSERT_EQ(grid.LoadValueAt(3, 42, true), 0);
    tString text = u"unread";
    grid.GetValueAt(3, text, kSTRLEN_Full);
    EXPECT_TRUE(text.empty()) << "a joystick's table makes no texts for its numbers";

    KyPrimitiveSwitchLegacy first;
    ImplKyPrimitiveControl& primitive = first.Implementation();
    ASSERT_EQ(primitive.Initialize(kTYP_Text, 3), 0);
    ASSERT_EQ(primitive.LoadValueAt(1, u"On"), 0);
    ASSERT_EQ(primitive.SetCurrentIndexLocally(1), 0);
    primitive.GetCurrentValue(text, kSTRLEN_Full);
    EXPECT_EQ(text, u"On");

    // The written table travels whole to a primitive whose table is unmade.
    KyPrimitiveSwitchLegacy second;
    ImplKyPrimitiveControl& copy = second.Implementation();
    ASSERT_FALSE(copy.OwnTableMade());
    ASSERT_EQ(copy.UnmarshalState(Marshalled(primitive)), 0);
    EXPECT_TRUE(copy.OwnTableMade());
    uint16_t size = 0;
    EXPECT_EQ(copy.GetValueTableSize(size), 0);
    EXPECT_EQ(size, 3);
    copy.GetCurrentValue(text, kSTRLEN_Full);
    EXPECT_EQ(text, u"On");
    EXPECT_EQ(Marshalled(copy), Marshalled(primitive));
}

TEST(PrimitiveUnmadeTable, AnAssignedFaderMirrorsUntouchedPrimitivesAsMadeOnesAndMakesNoTable)
{
    // Two processor faders with only the slider's table written; the
    // second's other tables are made, untouched. Each is assigned to a
    // surface fader through the node's local path.
    AssignmentSides sides;
    std::vector<std::unique_ptr<KyControlLegacy>> controls;
    auto fader = [&](KyControlHolder& holder, uint32_t id) -> KyControlLegacy& {
        controls.push_back(KyMakeControl(kCTL_Fader, u"fader"));
        KyControlLegacy& control = *controls.back();
        control.SetId(id);
        control.Implementation().SetPersistenceID(u"Fader");
        EXPECT_EQ(holder.AddControl(control), 0);
        return control;
    };
    auto primitives = [](KyControlLegacy& control) {
        std::vector<KyPrimitiveControlLegacy*> all;
        EXPECT_EQ(control.Implementation().GetContainedPrimitives(all), 0);
        return all;
    };
    KyControlLegacy* surfaces[2] = {};
    std::vector<KyPrimitiveControlLegacy*> processorPrimitives[2];
    for (uint32_t i = 0; i < 2; ++i) {
        KyControlLegacy& processor = fader(sides.processor, i + 1);
        ImplKyPrimitiveControl& slider = AssignmentSides::Primitive(processor);
        ASSERT_EQ(slider.Initialize(kTYP_Integer, 64), 0);
        ASSERT_EQ(slider.LoadValueTableInterpolated(0, 63), 0);
        ASSERT_EQ(slider.SetCurrentIndex(9, 0), 0);
        processorPrimitives[i] = primitives(processor);
        if (i == 1)
            for (KyPrimitiveControlLegacy* primitive : processorPrimitives[i])
                primitive->Implementation().Table();
        surfaces[i] = &fader(sides.surface, i + 1);
        ASSERT_EQ(surfaces[i]->Implementation().AssignTo(AssignmentSides::Handle(processor)), 0);
    }

    const std::vector<KyPrimitiveControlLegacy*> fromUnmade = primitives(*surfaces[0]);
    const std::vector<KyPrimitiveControlLegacy*> fromMade = primitives(*surfaces[1]);
    ASSERT_EQ(fromUnmade.size(), 15u);
    ASSERT_EQ(fromMade.size(), fromUnmade.size());
    EXPECT_EQ(AssignmentSides::Index(*surfaces[0]), 9);
    for (size_t i = 0; i < fromUnmade.size(); ++i) {
        SCOPED_TRACE(i);
        ImplKyPrimitiveControl& unmade = fromUnmade[i]->Implementation();
        ImplKyPrimitiveControl& made = fromMade[i]->Implementation();
        EXPECT_EQ(Reads(unmade), Reads(made));
        EXPECT_EQ(TableFlags(unmade), TableFlags(made));
    }
    // Describing the untouched primitives for the surface made no table;
    // the switches (ids 1 to 3) never had one.
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_FALSE(processorPrimitives[0][i]->Implementation().OwnTableMade()) << i;
}

TEST(PrimitiveUnmadeTable, AnAutomationDisplayWrittenMakesItsOwnTableAndTheOthersStillReadTheKinds)
{
    std::unique_ptr<KyPrimitiveControlLegacy> sample = KyMakePrimitive(kPRM_Switch);
    ImplKyPrimitiveControl& texts = sample->Implementation();
    ASSERT_EQ(texts.Initialize(kTYP_Text, 2), 0);
    ASSERT_EQ(texts.LoadValueAt(1, u"Touch"), 0);
    const std::vector<uint8_t> switchState = Marshalled(texts);
    const std::vector<DOF_RAZEV_Types::OneValueTableEntryW> noEntries;

    struct Write {
        const char* name;
        std::function<void(ImplKyPrimitiveControl&)> apply;
    };
    const Write writes[] = {
        {"a value", [](ImplKyPrimitiveControl& p) { p.LoadValueAt(2, 7, true); }},
        {"an interpolation", [](ImplKyPrimitiveControl& p) { p.LoadValueTableInterpolated(1, 9); }},
        {"the texts dropped", [](ImplKyPrimitiveControl& p) { p.DropTableTexts(); }},
        {"the calculated flag", [](ImplKyPrimitiveControl& p) { p.SetValueIsCalculatedByTable(true); }},
        {"an algorithm id", [](ImplKyPrimitiveControl& p) { p.SetAlgorithmId(4); }},
        {"a peer's full state", [&](ImplKyPrimitiveControl& p) { p.LoadFullState(2, kTYP_Integer, noEntries, 1); }},
        {"a peer's marshalled state", [&](ImplKyPrimitiveControl& p) { p.UnmarshalState(switchState); }},
        {"a reset of the table", [](ImplKyPrimitiveControl& p) { p.Table().Reset(); }},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        std::unique_ptr<KyPrimitiveControlLegacy> written = KyMakePrimitive(kPRM_AutomationStatus);
        std::unique_ptr<KyPrimitiveControlLegacy> other = KyMakePrimitive(kPRM_AutomationStatus);
        ImplKyPrimitiveControl& changed = written->Implementation();
        ImplKyPrimitiveControl& kept = other->Implementation();
        const auto before = State(kept);
        ASSERT_FALSE(changed.OwnTableMade());
        write.apply(changed);
        EXPECT_TRUE(changed.OwnTableMade());
        EXPECT_NE(State(changed), before);
        EXPECT_FALSE(kept.OwnTableMade());
        EXPECT_EQ(State(kept), before);
        // A display made after the write reads the kind's table too.
        std::unique_ptr<KyPrimitiveControlLegacy> later = KyMakePrimitive(kPRM_AutomationStatus);
        EXPECT_EQ(State(later->Implementation()), before);
    }
}
