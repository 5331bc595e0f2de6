// The switch's and the multi-meter's own exports as a client calls them: the
// switch mode reaches the switch primitive, the LED override is kept, the
// multi-meter's user data, visibility handle, master meter type and format;
// the operations of one kind do nothing on a control of another; and the
// knob-cell selector is a knob cell without a client wrapper.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace RazevExports;
using namespace LibraryTest;

constexpr int32_t kOtherKind = 5;
constexpr int32_t kBadSwitchMode = 9;
constexpr uint32_t kInitialFormat = 134225928;  // bits 27, 13 and 3
constexpr int32_t kKnobCellType = 7;
constexpr int32_t kLedKind = 5;

class SwitchMeterExportsTest : public ::testing::Test {
protected:
    Control switch_{KyControlSwitchConstructor};
    Control meter_{KyControlMultiMeterConstructor};
};

TEST_F(SwitchMeterExportsTest, TheLedOverrideStartsOffAndKeepsWhatWasSet)
{
    ASSERT_NE(switch_.get(), nullptr);
    bool on = true;
    ASSERT_EQ(KyControlSwitchGetLedOverrideV21(switch_.get(), &on), 0);
    EXPECT_FALSE(on);
    for (bool wanted : {true, false, true}) {
        ASSERT_EQ(KyControlSwitchSetLedOverride(switch_.get(), wanted), 0);
        on = !wanted;
        ASSERT_EQ(KyControlSwitchGetLedOverrideV21(switch_.get(), &on), 0);
        EXPECT_EQ(on, wanted);
    }
}

TEST_F(SwitchMeterExportsTest, TheSwitchModeIsTheSwitchPrimitivesAndARefusedModeChangesNothing)
{
    ASSERT_NE(switch_.get(), nullptr);
    void* switchPrimitive = PrimitiveOf(switch_.get(), 0);
    ASSERT_NE(switchPrimitive, nullptr);

    ASSERT_EQ(KyControlSwitchSetSwitchModeV21(switch_.get(), 3), 0);
    int32_t onPrimitive = -1;
    ASSERT_EQ(KyPrimitiveSwitchGetSwitchModeV21(switchPrimitive, &onPrimitive), 0);
    EXPECT_EQ(onPrimitive, 3);

    // Set on the primitive, read through the control.
    ASSERT_EQ(KyPrimitiveSwitchSetSwitchModeV21(switchPrimitive, 1), 0);
    int32_t onControl = -1;
    ASSERT_EQ(KyControlSwitchGetSwitchModeV21(switch_.get(), &onControl), 0);
    EXPECT_EQ(onControl, 1);

    // The primitive's refusal comes back unchanged and the mode stays.
    EXPECT_EQ(KyControlSwitchSetSwitchModeV21(switch_.get(), 4), kBadSwitchMode);
    ASSERT_EQ(KyControlSwitchGetSwitchModeV21(switch_.get(), &onControl), 0);
    EXPECT_EQ(onControl, 1);
}

TEST_F(SwitchMeterExportsTest, ANewMultiMeterHasNoHandleNoUserDataAndTheInitialFormat)
{
    ASSERT_NE(meter_.get(), nullptr);
    int32_t handle = 0;
    ASSERT_EQ(KyControlMultiMeterGetVisibilityHandle(meter_.get(), &handle), 0);
    EXPECT_EQ(handle, -1);

    int32_t value = 99;
    void* data = &value;
    ASSERT_EQ(KyControlMultiMeterGetUserData(meter_.get(), &value, &data), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(data, nullptr);

    int32_t format = 0;
    KyListResult values;
    ASSERT_EQ(KyControlMultiMeterGetFormat(meter_.get(), &format, values.record()), 0);
    EXPECT_EQ(static_cast<uint32_t>(format), kInitialFormat);
    EXPECT_EQ(LibraryTest::BytesOf(values), 40u);
    EXPECT_EQ(values.Ints(), std::vector<uint32_t>(10, 0));

    // The meter state attribute the kind sets when it is made.
    int32_t state = -1;
    ASSERT_EQ(KyCommonGetAttributeUint32Int32V21(meter_.get(), 54, &state), 0);
    EXPECT_EQ(state, 0);
}

TEST_F(SwitchMeterExportsTest, UserDataComesBackAsSet)
{
    int marker = 0;
    ASSERT_EQ(KyControlMultiMeterSetUserData(meter_.get(), 5, &marker), 0);
    int32_t value = 0;
    void* data = nullptr;
    ASSERT_EQ(KyControlMultiMeterGetUserData(meter_.get(), &value, &data), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(data, &marker);
}

TEST_F(SwitchMeterExportsTest, TheMasterMeterTypeReachesTheSixteenMeters)
{
    constexpr int32_t kType = 4;
    ASSERT_EQ(KyControlMultiMeterSetMasterMeterTypeV21(meter_.get(), kType), 0);
    for (uint32_t id = 0; id < 16; ++id) {
        void* meter = PrimitiveOf(meter_.get(), id);
        ASSERT_NE(meter, nullptr) << id;
        int32_t type = -1;
        ASSERT_EQ(KyPrimitiveMeterGetMeterTypeV21(meter, &type), 0) << id;
        EXPECT_EQ(type, kType) << id;
    }
    // Ids 16 to 23 are the clip LEDs, still LEDs.
    for (uint32_t id = 16; id < 24; ++id) {
        void* wrapper = nullptr;
        void* primitive = nullptr;
        int32_t kind = -1;
        ASSERT_EQ(KyControlAutomationStatusGetPrimitiveV21(meter_.get(), id, &wrapper, &primitive, &kind), 0);
        EXPECT_EQ(kind, kLedKind) << id;
    }
}

TEST_F(SwitchMeterExportsTest, TheMetersStartAsOneEntryTablesAtTheFloor)
{
    for (uint32_t id : {0u, 8u, 15u}) {
        void* meter = PrimitiveOf(meter_.get(), id);
        ASSERT_NE(meter, nullptr) << id;
        float value = 0.0F;
        ASSERT_EQ(KyPrimitiveControlGetCurrentValueFloatV21(meter, &value), 0) << id;
        EXPECT_FLOAT_EQ(value, -120.0F) << id;
    }
}

// What one kind's operation answers on a control of another kind: 5, with
// its outputs as they were.
TEST_F(SwitchMeterExportsTest, OneKindsOperationsDoNothingOnAnotherKind)
{
    Control fader{KyControlFaderConstructor};
    ASSERT_NE(fader.get(), nullptr);

    for (void* notSwitch : {meter_.get(), fader.get()}) {
        bool on = true;
        int32_t mode = 77;
        EXPECT_EQ(KyControlSwitchSetSwitchModeV21(notSwitch, 1), kOtherKind);
        EXPECT_EQ(KyControlSwitchGetSwitchModeV21(notSwitch, &mode), kOtherKind);
        EXPECT_EQ(mode, 77);
        EXPECT_EQ(KyControlSwitchSetLedOverride(notSwitch, true), kOtherKind);
        EXPECT_EQ(KyControlSwitchGetLedOverrideV21(notSwitch, &on), kOtherKind);
        EXPECT_TRUE(on);
    }
    for (void* notMeter : {switch_.get(), fader.get()}) {
        int marker = 0;
        int32_t value = 77;
        void* data = &marker;
        int32_t handle = 77;
        int32_t format = 77;
        KyListResult values;
        EXPECT_EQ(KyControlMultiMeterSetMasterMeterTypeV21(notMeter, 1), kOtherKind);
        EXPECT_EQ(KyControlMultiMeterSetUserData(notMeter, 5, &marker), kOtherKind);
        EXPECT_EQ(KyControlMultiMeterGetUserData(notMeter, &value, &data), kOtherKind);
        EXPECT_EQ(value, 77);
        EXPECT_EQ(data, &marker);
        EXPECT_EQ(KyControlMultiMeterGetVisibilityHandle(notMeter, &handle), kOtherKind);
        EXPECT_EQ(handle, 77);
        LibraryTest::ValueArray given(std::vector<int32_t>{1, 2});
        EXPECT_EQ(KyControlMultiMeterSetFormat(notMeter, 0x10000000, given.record()), kOtherKind);
        EXPECT_EQ(KyControlMultiMeterGetFormat(notMeter, &format, values.record()), kOtherKind);
        EXPECT_EQ(format, 77);
        EXPECT_EQ(LibraryTest::BytesOf(values), 0u);
    }
    // The switch still has its own state.
    bool on = true;
    ASSERT_EQ(KyControlSwitchGetLedOverrideV21(switch_.get(), &on), 0);
    EXPECT_FALSE(on);
}

// A multi-meter in a processor on a node stores its format; of more than
// ten values the first ten are used, each as its low byte.
TEST_F(SwitchMeterExportsTest, AFormatOfMoreThanTenValuesKeepsTheFirstTen)
{
    int nodeWrapper = 0;
    int processorWrapper = 0;
    void* node = KyNodeConstructor(&nodeWrapper);
    void* processor = KyProcessorConstructor(&processorWrapper);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(processor, nullptr);
    ASSERT_EQ(KyNodeRegisterProcessor(node, processor), 0);
    ASSERT_EQ(KyProcessorAddControl(processor, meter_.get()), 0);

    struct Case {
        uint32_t format;
        std::vector<int32_t> given;
        std::vector<uint32_t> stored;
    };
    const Case cases[] = {
        // Ten legs, twelve values: the last two are not looked at.
        {0x50000001u, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x10A, 11, 12}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // Ten legs, two values: the legs after them are cleared.
        {0x50000001u, {0x1FF, 6}, {0xFF, 6, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        LibraryTest::ValueArray given(c.given);
        ASSERT_EQ(KyControlMultiMeterSetFormat(meter_.get(), static_cast<int32_t>(c.format), given.record()), 0);
        int32_t format = 0;
        KyListResult values;
        ASSERT_EQ(KyControlMultiMeterGetFormat(meter_.get(), &format, values.record()), 0);
        EXPECT_EQ(static_cast<uint32_t>(format), c.format);
        EXPECT_EQ(values.Ints(), c.stored);
    }

    EXPECT_EQ(KyProcessorRemoveControl(processor, meter_.get()), 0);
    EXPECT_EQ(KyNodeUnregisterProcessor(node, processor), 0);
    KyProcessorDestructor(processor);
    KyNodeDestructor(node);
}

TEST(KnobCellSelectorExportsTest, ASelectorIsAKnobCellWithoutAClientWrapper)
{
    Control selector{KyControlKnobCellSelectorConstructor};
    ASSERT_NE(selector.get(), nullptr);

    int32_t type = -1;
    ASSERT_EQ(KyControlAutomationStatusGetTypeV21(selector.get(), &type), 0);
    EXPECT_EQ(type, kKnobCellType);

    KyListResult wrappers;
    KyListResult primitives;
    KyListResult types;
    ASSERT_EQ(
        KyControlFaderGetContainedPrimitives(selector.get(), wrappers.record(), primitives.record(), types.record()),
        0);
    EXPECT_EQ(primitives.Values().size(), 16u);
    EXPECT_EQ(types.Ints().size(), 16u);

    // An array lists the selector, with a null wrapper whatever was given.
    Control array{KyControlKnobCellArrayConstructor};
    ASSERT_NE(array.get(), nullptr);
    uint32_t memberId = 99;
    ASSERT_EQ(KyControlKnobCellArrayPushBackV21(array.get(), selector.get(), &memberId), 0);
    void* wrapper = selector.wrapper();  // what the selector was made with
    ASSERT_EQ(KyControlKnobCellArrayGetControl(array.get(), 0, &wrapper), 0);
    EXPECT_EQ(wrapper, nullptr);
    // And it serves the knob cell's own operations.
    void* parentWrapper = nullptr;
    void* parent = nullptr;
    ASSERT_EQ(KyControlKnobCellGetParentKnobCellArray(selector.get(), &parentWrapper, &parent), 0);
    EXPECT_EQ(parent, array.get());
    EXPECT_EQ(parentWrapper, array.wrapper());
}

}  // namespace
