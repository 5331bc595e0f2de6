// What every primitive kind gets at construction (type, names, validity,
// kind attributes), the kinds' extra state written and read back, and the
// kind messages' shapes.
#include <gtest/gtest.h>

#include <memory>

#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/KyPrimitiveLedLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"

namespace {

// Constructs primitives through KyMakePrimitive or directly and compares what their constructors
// leave behind with tables of expected values. The first part runs one parameterised test per kind
// on the attributes, while later tests carry the extra state, a block of eight integers and four
// floats, out of one primitive and into another. The last part needs no primitive: it builds kind
// message records and reads them back. Output variables are mostly preset to values the test does
// not expect, so that a getter which writes nothing is noticed.
struct KindCase {
    tPRM type;
    const char16_t* name;
    const char16_t* internalName;
    int32_t objectValid;
};

// Constructing a kind can bring the table manager to life, as the LED looks there for its shared
// table. Destroying it after each case keeps the cases independent.
class PrimitiveKindConstructionTest : public ::testing::TestWithParam<KindCase> {
protected:
    void TearDown() override { KyTableManagerLegacy::DestroyInstance(); }
};

}  // namespace

TEST_P(PrimitiveKindConstructionTest, KindStoresTypeNamesAndValidity)
{
    const KindCase& c = GetParam();
    std::unique_ptr<KyPrimitiveControlLegacy> client = KyMakePrimitive(c.type);
    // Must stop the test here, since the next line dereferences the pointer.
    ASSERT_NE(client, nullptr);
    ImplKyPrimitiveControl& primitive = client->Implementation();
    tPRM type = kPRM_Unset;
    EXPECT_EQ(primitive.GetType(type), 0);
    EXPECT_EQ(type, c.type);
    KyAttributes& attributes = primitive.Attributes();
    tString text;
    EXPECT_EQ(attributes.GetAttribute(1, text), 0);
    EXPECT_EQ(text, c.name);
    EXPECT_EQ(attributes.GetAttribute(7, text), 0);
    EXPECT_EQ(text, c.internalName);
    int32_t value = -1;
    EXPECT_EQ(attributes.GetAttribute(16, value), 0);
    EXPECT_EQ(value, c.objectValid);
    EXPECT_EQ(attributes.GetAttribute(13, value), 0);
    EXPECT_EQ(value, 5);
    uint32_t specific = 99;
    attributes.GetSpecificID(specific);
    EXPECT_EQ(specific, uint32_t(c.type));
    // Attribute 14 marks a graph (the marshalled form carries its drawing).
    value = -1;
    // The status counts only for the graph. Another kind may lack attribute 14 or hold a different
    // value in it, and resetting value to -1 keeps what attribute 13 left there out of the
    // comparison.
    const int32_t found = attributes.GetAttribute(14, value);
    if (c.type == kPRM_Graph) {
        EXPECT_EQ(found, 0);
        EXPECT_EQ(value, 2);
    } else {
        EXPECT_NE(value, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, PrimitiveKindConstructionTest,
    ::testing::Values(KindCase{kPRM_AutomationStatus, u"AutomationStatus", u"5", 1},
                      KindCase{kPRM_Graph, u"Graph", u"2005", 0}, KindCase{kPRM_Joystick, u"Joystick", u"3005", 1},
                      KindCase{kPRM_Knob, u"Knob", u"4005", 0}, KindCase{kPRM_Led, u"Led", u"5005", 1},
                      KindCase{kPRM_Meter, u"Meter", u"6005", 1}, KindCase{kPRM_Slider, u"Slider", u"7005", 1},
                      KindCase{kPRM_Switch, u"Switch", u"8005", 1},
                      KindCase{kPRM_TextDisplay, u"TextDisplay", u"10005", 1},
                      KindCase{kPRM_Trackball, u"Trackball", u"12005", 1},
                      KindCase{kPRM_Wheel, u"Wheel", u"13005", 1}));

// The type numbers have gaps. For 9, 11 and the unset type the factory returns an empty pointer,
// so a caller with a type from outside must test the result before using it.
TEST(PrimitiveKindConstruction, TypesWithoutAKindMakeNoPrimitive)
{
    for (const tPRM type : {tPRM{9}, tPRM{11}, kPRM_Unset})
        EXPECT_EQ(KyMakePrimitive(type), nullptr) << int(type);
}

// The status is checked along with the value, so an attribute that should start at 0 must really
// exist and cannot merely be missing.
TEST(PrimitiveKindConstruction, KindAttributesStartAsTheKindSets)
{
    struct Expected {
        tPRM type;
        int32_t key;
        int32_t value;
    };
    const Expected table[] = {
        {kPRM_AutomationStatus, 26, 0},
        {kPRM_AutomationStatus, 65, 0},
        {kPRM_Led, 24, 0},
        {kPRM_Led, 25, 1},
        {kPRM_Graph, 50, 0},
        {kPRM_Graph, 51, 0},
        {kPRM_Graph, 52, 0},
        {kPRM_Graph, 53, 0},
    };
    for (const Expected& e : table) {
        std::unique_ptr<KyPrimitiveControlLegacy> client = KyMakePrimitive(e.type);
        int32_t value = -1;
        EXPECT_EQ(client->Implementation().Attributes().GetAttribute(e.key, value), 0) << e.key;
        EXPECT_EQ(value, e.value) << "kind " << int(e.type) << " attribute " << e.key;
    }
    // These tests have no fixture, so the manager that the LED may have created is destroyed by
    // hand.
    KyTableManagerLegacy::DestroyInstance();
}

// ---- Extra state ----

namespace {

// Starts from a default state each time, so words that a kind does not write keep their defaults.
// The slider's comparison with an empty state rests on this.
KyPrimitiveExtraState StateOf(ImplKyPrimitiveControl& primitive)
{
    KyPrimitiveExtraState state;
    EXPECT_EQ(primitive.GetExtraState(state), 0);
    return state;
}

}  // namespace

// Each word has a fixed place, and moving one would change the marshalled form. In the graph's
// state, words 4 and 5 are the two cleared flags, which start as 1, and the first two floats start
// at 1.0.
TEST(PrimitiveKindExtraState, DefaultsStandInTheirWords)
{
    KyPrimitiveKnobLegacy knob;
    EXPECT_EQ(StateOf(knob.Kind()).s, (std::array<int32_t, 8>{2, 1, 0, 0, 0, 0, 0, 0}));
    KyPrimitiveWheelLegacy wheel;
    EXPECT_EQ(StateOf(wheel.Kind()).s, (std::array<int32_t, 8>{100, 1, 1, 0, 0, 0, 0, 0}));
    KyPrimitiveTrackballLegacy trackball;
    EXPECT_EQ(StateOf(trackball.Kind()).s, (std::array<int32_t, 8>{100, 0, 0, 0, 0, 0, 0, 0}));
    KyPrimitiveGraphLegacy graph;
    const KyPrimitiveExtraState graphState = StateOf(graph.Kind());
    EXPECT_EQ(graphState.s, (std::array<int32_t, 8>{0, 0, 0, 0, 1, 1, 0, 0})) << "both cleared at first";
    EXPECT_EQ(graphState.f, (std::array<float, 4>{1.0F, 1.0F, 0.0F, 0.0F}));
    KyPrimitiveSliderLegacy slider;
    EXPECT_EQ(StateOf(slider.Kind()), KyPrimitiveExtraState{}) << "kinds without state write nothing";
}

// The values differ from a fresh knob's 2 and 1, so the second knob can only have them from the
// state.
TEST(PrimitiveKindExtraState, StateWrittenByOneKindIsTakenByAnother)
{
    KyPrimitiveKnobLegacy from;
    from.Kind().StorePositionRingMode(5);
    from.Kind().StoreNumberOfRotations(3);
    KyPrimitiveKnobLegacy to;
    EXPECT_EQ(to.Kind().SetExtraState(StateOf(from.Kind())), 0);
    int32_t value = 0;
    to.Kind().GetPositionRingMode(value);
    EXPECT_EQ(value, 5);
    to.Kind().GetNumberOfRotations(value);
    EXPECT_EQ(value, 3);

    KyPrimitiveSwitchLegacy switchFrom;
    switchFrom.Kind().SetSwitchMode(2);
    switchFrom.Kind().SetLedOverride(true);
    KyPrimitiveSwitchLegacy switchTo;
    switchTo.Kind().SetExtraState(StateOf(switchFrom.Kind()));
    int32_t mode = 0;
    bool overridden = false;
    switchTo.Kind().GetSwitchMode(mode);
    switchTo.Kind().GetLedOverride(overridden);
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(overridden);
}

TEST(PrimitiveKindExtraState, ReadingTakesFlagsAsNonZeroAndCountsAsSixteenBits)
{
    KyPrimitiveExtraState state;
    // The joystick keeps the low 16 bits of each word: 0x12345 becomes 0x2345 and 0x10010 becomes
    // 0x0010.
    state.s = {0x12345, 0x10010, 0, 0, 0, 0, 0, 0};
    KyPrimitiveJoystickLegacy joystick;
    joystick.Kind().SetExtraState(state);
    uint16_t x = 0;
    uint16_t y = 0;
    joystick.Kind().GetValueTableDimensions(x, y);
    EXPECT_EQ(x, 0x2345);
    EXPECT_EQ(y, 0x0010);

    // Word 1 is the switch's LED override. Here -7 reads as true and goes out again as 1, so the
    // number itself is not kept.
    state.s = {0, -7, 0, 0, 0, 0, 0, 0};
    KyPrimitiveSwitchLegacy switchPrimitive;
    switchPrimitive.Kind().SetExtraState(state);
    bool overridden = false;
    switchPrimitive.Kind().GetLedOverride(overridden);
    EXPECT_TRUE(overridden);
    EXPECT_EQ(StateOf(switchPrimitive.Kind()).s[1], 1) << "a flag is written as 1";
}

// Writing and reading are not symmetric. The wheel writes its ticks per revolution into word 0 but
// ignores that word when reading, so 512 does not replace 100, while the zeros in the words after
// it do take effect.
TEST(PrimitiveKindExtraState, WheelTakesOnlyItsDetailsAndBatchingWords)
{
    KyPrimitiveWheelLegacy wheel;
    KyPrimitiveExtraState state;
    state.s = {512, 0, 0, 0, 0, 0, 0, 0};
    wheel.Kind().SetExtraState(state);
    EXPECT_EQ(wheel.Kind().GetNumTicksPerRevolution(), 100u) << "ticks per revolution are not read";
    EXPECT_FALSE(wheel.Kind().GetUseSurfaceUpdateBatching());
    EXPECT_EQ(StateOf(wheel.Kind()).s[1], 0);

    KyPrimitiveTrackballLegacy trackball;
    state.s = {512, 0, 0, 0, 0, 0, 0, 0};
    trackball.Kind().SetExtraState(state);
    EXPECT_EQ(trackball.Kind().GetNumTicksPerRevolution(), 100u) << "the trackball reads no state";
}

// ---- Message shapes ----

TEST(PrimitiveKindMessages, EachMessageIsReadBackAsItself)
{
    const KyKindMessage all[] = {
        KyKindMessage::kGraphClearPoint, KyKindMessage::kGraphDrawPoint, KyKindMessage::kGraphClearCurve,
        KyKindMessage::kRingIndex,       KyKindMessage::kRingOverride,   KyKindMessage::kWheelTicks,
        KyKindMessage::kWheelBatching,   KyKindMessage::kWheelDetails,   KyKindMessage::kTrackballTicks};
    for (const KyKindMessage message : all) {
        // The two integers differ from each other, as do the two floats, so swapped fields would
        // be noticed.
        DOF_RAZEV_Types::ControlSendDataW_WN record = KyMakeKindMessage(message, 4, 5, 1.5F, 2.5F);
        // The kind goes into ints[0] here because KyReadKindMessage needs it together with the
        // sub-kind in ints[3]. Sub-kind numbers alone do not name a message, as the last two
        // checks show.
        record.ints[0] = KyKindMessageKindOf(message);
        EXPECT_EQ(KyReadKindMessage(record), message) << int(message);
        EXPECT_EQ(record.ints[4], 4);
        EXPECT_EQ(record.ints[5], 5);
        EXPECT_EQ(record.floats[0], 1.5F);
        EXPECT_EQ(record.floats[1], 2.5F);
    }
    DOF_RAZEV_Types::ControlSendDataW_WN record;
    record.ints[0] = KyKindMessageKind::kWheel;
    record.ints[3] = 3;
    EXPECT_EQ(KyReadKindMessage(record), KyKindMessage::kNone) << "no wheel message has sub-kind 3";
    record.ints[0] = 0;
    record.ints[3] = 0;
    EXPECT_EQ(KyReadKindMessage(record), KyKindMessage::kNone) << "an index message is no kind message";
}
