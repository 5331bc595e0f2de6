// The primitive kinds as a client makes and calls them: each kind's
// constructor, type and destructor, the table each kind starts with, the
// kinds whose table the library keeps, and each kind's own operations
// (automation mode, joystick grid, knob ring, meter settings, switch mode,
// trackball and wheel settings); a kind operation on a primitive of another
// kind does nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace RazevExports;
using namespace LibraryTest;

constexpr int32_t kOtherKind = 5;
constexpr int32_t kNoImplementation = 41;
constexpr int32_t kTypeInteger = 0;

using GetType = int32_t (*)(void*, int32_t*);

Primitive Slider()
{
    return Primitive(KyPrimitiveSliderConstructor, KyPrimitiveSliderDestructor);
}

// The integer values of the primitive's table, in order; empty when the
// size cannot be read.
std::vector<int32_t> TableOf(void* primitive)
{
    uint16_t size = 0;
    if (KyPrimitiveControlGetValueTableSizeV21(primitive, &size) != 0)
        return {};
    std::vector<int32_t> values(size, -1);
    for (uint16_t i = 0; i < size; ++i)
        EXPECT_EQ(KyPrimitiveControlGetValueAtInt32V21(primitive, i, &values[i]), 0) << i;
    return values;
}

struct KindCase {
    std::string_view name;
    Constructor make;
    Destructor destroy;
    GetType getType;
    GetType getTypeV21;
    int32_t type;
    // The table the kind starts with (the LED's is the shared LED table).
    std::vector<int32_t> table;
};

const std::vector<KindCase>& Kinds()
{
    static const std::vector<KindCase> kinds = {
        {"AutomationStatus",
         KyPrimitiveAutomationStatusConstructor,
         KyPrimitiveAutomationStatusDestructor,
         KyPrimitiveAutomationStatusGetType,
         KyPrimitiveAutomationStatusGetTypeV21,
         0,
         {0, 1, 2, 2, 3}},
        {"BitmapDisplay",
         KyPrimitiveBitmapDisplayConstructor,
         KyPrimitiveBitmapDisplayDestructor,
         KyPrimitiveBitmapDisplayGetType,
         KyPrimitiveBitmapDisplayGetTypeV21,
         1,
         {}},
        {"Graph",
         KyPrimitiveGraphConstructor,
         KyPrimitiveGraphDestructor,
         KyPrimitiveGraphGetType,
         KyPrimitiveGraphGetTypeV21,
         2,
         {0, 1}},
        {"Joystick",
         KyPrimitiveJoystickConstructor,
         KyPrimitiveJoystickDestructor,
         KyPrimitiveJoystickGetType,
         KyPrimitiveJoystickGetTypeV21,
         3,
         {}},
        {"Knob",
         KyPrimitiveKnobConstructor,
         KyPrimitiveKnobDestructor,
         KyPrimitiveKnobGetType,
         KyPrimitiveKnobGetTypeV21,
         4,
         {}},
        {"Led",
         KyPrimitiveLedConstructor,
         KyPrimitiveLedDestructor,
         KyPrimitiveLedGetType,
         KyPrimitiveLedGetTypeV21,
         5,
         {0, 1, 2, 3}},
        {"Meter",
         KyPrimitiveMeterConstructor,
         KyPrimitiveMeterDestructor,
         KyPrimitiveMeterGetType,
         KyPrimitiveMeterGetTypeV21,
         6,
         {}},
        {"Slider",
         KyPrimitiveSliderConstructor,
         KyPrimitiveSliderDestructor,
         KyPrimitiveSliderGetType,
         KyPrimitiveSliderGetTypeV21,
         7,
         {}},
        {"Switch",
         KyPrimitiveSwitchConstructor,
         KyPrimitiveSwitchDestructor,
         KyPrimitiveSwitchGetType,
         KyPrimitiveSwitchGetTypeV21,
         8,
         {}},
        {"TextDisplay",
         KyPrimitiveTextDisplayConstructor,
         KyPrimitiveTextDisplayDestructor,
         KyPrimitiveTextDisplayGetType,
         KyPrimitiveTextDisplayGetTypeV21,
         10,
         {}},
        {"Trackball",
         KyPrimitiveTrackballConstructor,
         KyPrimitiveTrackballDestructor,
         KyPrimitiveTrackballGetType,
         KyPrimitiveTrackballGetTypeV21,
         12,
         {0, 0, 0, 0, 0}},
        {"Wheel",
         KyPrimitiveWheelConstructor,
         KyPrimitiveWheelDestructor,
         KyPrimitiveWheelGetType,
         KyPrimitiveWheelGetTypeV21,
         13,
         {0, 0, 0, 0, 0}},
    };
    return kinds;
}

}  // namespace

TEST(PrimitiveKindExports, EveryKindAnswersItsTypeKeepsItsWrapperAndStartsWithItsTable)
{
    for (const KindCase& kind : Kinds()) {
        SCOPED_TRACE(std::string(kind.name));
        int wrapper = 0;
        Primitive primitive(kind.make, kind.destroy, &wrapper);
        ASSERT_NE(primitive.get(), nullptr);
        for (const GetType getType : {kind.getType, kind.getTypeV21}) {
            int32_t type = -1;
            EXPECT_EQ(getType(primitive.get(), &type), 0);
            EXPECT_EQ(type, kind.type);
        }
        // The names of one family answer for any kind.
        int32_t type = -1;
        EXPECT_EQ(KyPrimitiveWheelGetTypeV21(primitive.get(), &type), 0);
        EXPECT_EQ(type, kind.type);
        if (kind.type == 1)
            continue;  // no implementation: checked on its own below
        EXPECT_EQ(TableOf(primitive.get()), kind.table);
        // The knob and the switch name themselves at construction through
        // an operation that keeps the kind's name.
        KyTextResult name;
        tString text;
        EXPECT_EQ(name.Deliver(KyCommonGetSimpleFriendlyName(primitive.get(), name.record()), text), 0);
        EXPECT_EQ(text, tString(kind.name.begin(), kind.name.end()));
    }
}

TEST(PrimitiveKindExports, KindsWhoseTableTheLibraryMadeIgnoreInitialize)
{
    struct Case {
        const char* name;
        Constructor make;
        Destructor destroy;
        uint16_t entries;
    };
    const Case cases[] = {
        {"AutomationStatus", KyPrimitiveAutomationStatusConstructor, KyPrimitiveAutomationStatusDestructor, 5},
        {"Led", KyPrimitiveLedConstructor, KyPrimitiveLedDestructor, 4},
        {"Trackball", KyPrimitiveTrackballConstructor, KyPrimitiveTrackballDestructor, 5},
        {"Wheel", KyPrimitiveWheelConstructor, KyPrimitiveWheelDestructor, 5},
        {"Joystick", KyPrimitiveJoystickConstructor, KyPrimitiveJoystickDestructor, 0},
        {"BitmapDisplay", KyPrimitiveBitmapDisplayConstructor, KyPrimitiveBitmapDisplayDestructor, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Primitive primitive(c.make, c.destroy);
        ASSERT_NE(primitive.get(), nullptr);
        EXPECT_EQ(KyPrimitiveControlInitializeV21(primitive.get(), kTypeInteger, 9), 0);
        if (c.entries == 0) {
            EXPECT_FALSE(KyPrimitiveControlIsInitializedByProcessorModeler(primitive.get())) << "still without a table";
            continue;
        }
        uint16_t size = 0;
        EXPECT_EQ(KyPrimitiveControlGetValueTableSizeV21(primitive.get(), &size), 0);
        EXPECT_EQ(size, c.entries) << "the table is as the library made it";
    }
    // A kind without a table of the library's own does take it.
    Primitive slider = Slider();
    EXPECT_EQ(KyPrimitiveControlInitializeV21(slider.get(), kTypeInteger, 9), 0);
    EXPECT_EQ(TableOf(slider.get()).size(), 9U);
}

TEST(PrimitiveKindExports, TheBitmapDisplayHasNoImplementationAndAnswers41)
{
    Primitive bitmap(KyPrimitiveBitmapDisplayConstructor, KyPrimitiveBitmapDisplayDestructor);
    ASSERT_NE(bitmap.get(), nullptr);
    uint16_t size = 77;
    EXPECT_EQ(KyPrimitiveControlGetValueTableSizeV21(bitmap.get(), &size), kNoImplementation);
    EXPECT_EQ(KyPrimitiveControlSetCurrentIndex(bitmap.get(), 0, 0), kNoImplementation);
    int32_t value = 0;
    EXPECT_EQ(KyCommonGetAttributeUint32Int32V21(bitmap.get(), 13, &value), kNoImplementation);
    EXPECT_EQ(KyPrimitiveBitmapDisplaySetBitmapTable(bitmap.get(), nullptr), 5);
}

TEST(PrimitiveKindExports, TheAutomationModeIsTheCurrentIndexClampedToTheTable)
{
    Primitive automation(KyPrimitiveAutomationStatusConstructor, KyPrimitiveAutomationStatusDestructor);
    ASSERT_NE(automation.get(), nullptr);
    struct Step {
        int32_t set;
        int32_t read;
    };
    for (const Step step : {Step{2, 2}, Step{4, 4}, Step{0, 0}, Step{9, 4}}) {
        EXPECT_EQ(KyPrimitiveAutomationStatusSetAutomationModeV21(automation.get(), step.set), 0) << step.set;
        int32_t mode = -1;
        EXPECT_EQ(KyPrimitiveAutomationStatusGetAutomationModeV21(automation.get(), &mode), 0);
        EXPECT_EQ(mode, step.read) << step.set;
    }
}

TEST(PrimitiveKindExports, TheJoystickGridIsSetUpOnceAndOnlyWithinBounds)
{
    Primitive joystick(KyPrimitiveJoystickConstructor, KyPrimitiveJoystickDestructor);
    ASSERT_NE(joystick.get(), nullptr);
    struct Step {
        int32_t type;
        uint16_t width;
        uint16_t height;
        int32_t result;
        uint16_t keptWidth;
        uint16_t keptHeight;
    };
    const Step steps[] = {
        {kTypeInteger, 256, 256, 9, 0, 0},  // 65536 entries
        {kTypeInteger, 0, 5, 9, 0, 0},      // empty
        {3, 2, 2, 1, 0, 0},                 // no such value type
        {kTypeInteger, 16, 16, 0, 16, 16},
        {kTypeInteger, 4, 4, 8, 16, 16},  // set up already
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.type << ", " << s.width << " x " << s.height);
        EXPECT_EQ(KyPrimitiveJoystickInitializePositionV21(joystick.get(), s.type, s.width, s.height), s.result);
        uint16_t width = 99;
        uint16_t height = 99;
        EXPECT_EQ(KyPrimitiveJoystickGetValueTableDimensionsV21(joystick.get(), &width, &height), 0);
        EXPECT_EQ(width, s.keptWidth);
        EXPECT_EQ(height, s.keptHeight);
    }
    uint16_t size = 0;
    EXPECT_EQ(KyPrimitiveControlGetValueTableSizeV21(joystick.get(), &size), 0);
    EXPECT_EQ(size, 256);
}

TEST(PrimitiveKindExports, TheKnobKeepsItsRingSettings)
{
    Primitive knob(KyPrimitiveKnobConstructor, KyPrimitiveKnobDestructor);
    ASSERT_NE(knob.get(), nullptr);
    int32_t mode = -1;
    int32_t rotations = -1;
    EXPECT_EQ(KyPrimitiveKnobGetPositionRingModeV21(knob.get(), &mode), 0);
    EXPECT_EQ(KyPrimitiveKnobGetNumberOfRotationsV21(knob.get(), &rotations), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(rotations, 1);

    // Without an owning control nothing is sent, and the values are kept.
    EXPECT_EQ(KyPrimitiveKnobSetPositionRingModeV21(knob.get(), 5), 0);
    EXPECT_EQ(KyPrimitiveKnobSetNumberOfRotations(knob.get(), 3), 0);
    KyPrimitiveKnobGetPositionRingModeV21(knob.get(), &mode);
    KyPrimitiveKnobGetNumberOfRotationsV21(knob.get(), &rotations);
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(rotations, 3);

    // Index and override are stored first, then refused without a table.
    EXPECT_EQ(KyPrimitiveKnobSetPositionRingIndex(knob.get(), 6), 7);
    EXPECT_EQ(KyPrimitiveKnobSetPositionRingOverride(knob.get(), 2), 7);
    int32_t index = -1;
    bool on = false;
    EXPECT_EQ(KyPrimitiveKnobGetPositionRingIndexV21(knob.get(), &index), 0);
    EXPECT_EQ(KyPrimitiveKnobGetPositionRingOverrideV21(knob.get(), &on), 0);
    EXPECT_EQ(index, 6);
    EXPECT_TRUE(on) << "any value but 0 is on";
    ASSERT_EQ(KyPrimitiveControlInitializeV21(knob.get(), kTypeInteger, 8), 0);
    EXPECT_EQ(KyPrimitiveKnobSetPositionRingIndex(knob.get(), 3), 0);
    EXPECT_EQ(KyPrimitiveKnobSetPositionRingOverride(knob.get(), 0), 0);
    KyPrimitiveKnobGetPositionRingOverrideV21(knob.get(), &on);
    EXPECT_FALSE(on);
}

TEST(PrimitiveKindExports, TheMeterStoresItsSettingsAndMaySetUpItsTableAgain)
{
    Primitive meter(KyPrimitiveMeterConstructor, KyPrimitiveMeterDestructor);
    ASSERT_NE(meter.get(), nullptr);
    int32_t value = -1;
    EXPECT_EQ(KyPrimitiveMeterGetMeterTypeV21(meter.get(), &value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(KyPrimitiveMeterGetMeterPositionModeV21(meter.get(), &value), 0);
    EXPECT_EQ(value, 2);

    using Set = int32_t (*)(void*, int32_t);
    using Get = int32_t (*)(void*, int32_t*);
    struct Setting {
        Set set;
        Get get;
        int32_t value;
    };
    // The library interprets none of them: any number is kept.
    for (const Setting& s :
         {Setting{KyPrimitiveMeterSetMeterTypeV21, KyPrimitiveMeterGetMeterTypeV21, 11},
          Setting{KyPrimitiveMeterSetRoleV21, KyPrimitiveMeterGetRoleV21, 7},
          Setting{KyPrimitiveMeterSetMeterPositionModeV21, KyPrimitiveMeterGetMeterPositionModeV21, -4}}) {
        EXPECT_EQ(s.set(meter.get(), s.value), 0);
        value = 0;
        EXPECT_EQ(s.get(meter.get(), &value), 0);
        EXPECT_EQ(value, s.value);
    }

    ASSERT_EQ(KyPrimitiveControlInitializeV21(meter.get(), kTypeInteger, 4), 0);
    EXPECT_EQ(KyPrimitiveControlInitializeV21(meter.get(), kTypeInteger, 6), 0) << "a meter is set up again";
    EXPECT_EQ(TableOf(meter.get()).size(), 6U);
}

TEST(PrimitiveKindExports, TheSwitchModeRefusesFourAndAbove)
{
    Primitive primitive(KyPrimitiveSwitchConstructor, KyPrimitiveSwitchDestructor);
    ASSERT_NE(primitive.get(), nullptr);
    int32_t mode = -1;
    EXPECT_EQ(KyPrimitiveSwitchGetSwitchModeV21(primitive.get(), &mode), 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(KyPrimitiveSwitchSetSwitchModeV21(primitive.get(), 3), 0);
    EXPECT_EQ(KyPrimitiveSwitchSetSwitchModeV21(primitive.get(), 4), 9);
    KyPrimitiveSwitchGetSwitchModeV21(primitive.get(), &mode);
    EXPECT_EQ(mode, 3) << "a refused mode changes nothing";
}

TEST(PrimitiveKindExports, TrackballAndWheelKeepTheirSettingsWithoutAControl)
{
    Primitive trackball(KyPrimitiveTrackballConstructor, KyPrimitiveTrackballDestructor);
    Primitive wheel(KyPrimitiveWheelConstructor, KyPrimitiveWheelDestructor);
    ASSERT_NE(trackball.get(), nullptr);
    ASSERT_NE(wheel.get(), nullptr);
    int32_t ticks = 0;
    EXPECT_EQ(KyPrimitiveTrackballGetNumTicksPerRevolutionV21(trackball.get(), &ticks), 0);
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(KyPrimitiveTrackballSetNumTicksPerRevolution(trackball.get(), 360), 0);
    KyPrimitiveTrackballGetNumTicksPerRevolutionV21(trackball.get(), &ticks);
    EXPECT_EQ(ticks, 360);
    EXPECT_EQ(KyPrimitiveTrackballTrackballMoved(trackball.get(), 3, -2, 0.5F), 0) << "nothing to send to";

    EXPECT_EQ(KyPrimitiveWheelGetNumTicksPerRevolutionV21(wheel.get(), &ticks), 0);
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(KyPrimitiveWheelSetSurfaceWheelDetails(wheel.get(), 512, 0), 0);
    KyPrimitiveWheelGetNumTicksPerRevolutionV21(wheel.get(), &ticks);
    EXPECT_EQ(ticks, 512);
    EXPECT_EQ(KyPrimitiveWheelGetNumTicksPerCoarseTick(wheel.get(), &ticks), 0);
    EXPECT_EQ(ticks, 1) << "a coarse tick of 0 is kept as 1";
    EXPECT_EQ(KyPrimitiveWheelSetSurfaceWheelDetails(wheel.get(), 658, 6), 0);
    KyPrimitiveWheelGetNumTicksPerCoarseTick(wheel.get(), &ticks);
    EXPECT_EQ(ticks, 6);

    bool batching = false;
    EXPECT_EQ(KyPrimitiveWheelGetUseSurfaceUpdateBatching(wheel.get(), &batching), 0);
    EXPECT_TRUE(batching);
    struct Flag {
        int32_t flag;
        bool kept;
    };
    // Only the low 8 bits of the flag count.
    for (const Flag f : {Flag{0x100, false}, Flag{0x101, true}, Flag{0, false}, Flag{-1, true}}) {
        EXPECT_EQ(KyPrimitiveWheelSetUseSurfaceUpdateBatching(wheel.get(), f.flag), 0);
        KyPrimitiveWheelGetUseSurfaceUpdateBatching(wheel.get(), &batching);
        EXPECT_EQ(batching, f.kept) << f.flag;
    }
    EXPECT_EQ(KyPrimitiveWheelWheelMoved(wheel.get(), 4, 1.0F), 0);
    ticks = -1;
    EXPECT_EQ(KyPrimitiveWheelGetCoarseTicksMoved(wheel.get(), &ticks), 0);
    EXPECT_EQ(ticks, 0) << "nothing was received";
}

TEST(PrimitiveKindExports, AKindOperationOnAnotherKindDoesNothing)
{
    Primitive slider = Slider();
    Primitive bitmap(KyPrimitiveBitmapDisplayConstructor, KyPrimitiveBitmapDisplayDestructor);
    ASSERT_EQ(KyPrimitiveControlInitializeV21(slider.get(), kTypeInteger, 4), 0);
    for (void* other : {slider.get(), bitmap.get()}) {
        int32_t value = -7;
        EXPECT_EQ(KyPrimitiveSwitchSetSwitchModeV21(other, 1), kOtherKind);
        EXPECT_EQ(KyPrimitiveSwitchGetSwitchModeV21(other, &value), kOtherKind);
        EXPECT_EQ(KyPrimitiveMeterSetRoleV21(other, 3), kOtherKind);
        EXPECT_EQ(KyPrimitiveKnobGetPositionRingModeV21(other, &value), kOtherKind);
        EXPECT_EQ(KyPrimitiveAutomationStatusSetAutomationModeV21(other, 2), kOtherKind);
        EXPECT_EQ(KyPrimitiveJoystickInitializePositionV21(other, kTypeInteger, 2, 2), kOtherKind);
        EXPECT_EQ(KyPrimitiveWheelGetCoarseTicksMoved(other, &value), kOtherKind);
        EXPECT_EQ(value, -7) << "nothing written";
    }
    uint16_t index = 9;
    EXPECT_EQ(KyPrimitiveControlGetCurrentIndexV21(slider.get(), &index), 0);
    EXPECT_EQ(index, 0) << "the automation mode did not reach the slider";
}

// The shared LED table is a system table of the process-wide manager: a
// client cannot take it out, so every LED made through the exports uses it
// (the LED's own table is checked where the manager can be made without it).
TEST(PrimitiveKindExports, ANewLedUsesTheSharedLedTable)
{
    KyTextArgument name(u"RAZEV_ST___LED_SHARED_TABLE");
    void* manager = KyTableManagerConstructor(nullptr);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(KyTableManagerRemoveTable(manager, name.record()), 0);
    for (int round = 0; round < 2; ++round) {
        Primitive led(KyPrimitiveLedConstructor, KyPrimitiveLedDestructor);
        ASSERT_NE(led.get(), nullptr);
        EXPECT_TRUE(KyPrimitiveControlIsUsingAlternateTable(led.get())) << round;
        EXPECT_EQ(TableOf(led.get()), (std::vector<int32_t>{0, 1, 2, 3}));
        EXPECT_EQ(KyPrimitiveControlInitializeV21(led.get(), kTypeInteger, 9), 0);
        EXPECT_EQ(TableOf(led.get()).size(), 4U);
    }
    KyTableManagerDestroy(manager);
}
