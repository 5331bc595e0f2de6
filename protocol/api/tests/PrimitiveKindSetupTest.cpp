// What the kinds accept when they are set up: the joystick's grid, the
// meter's repeated initialisation, the switch mode, the LED's own or shared
// table, and the kinds whose reset keeps table and index.
#include <gtest/gtest.h>

#include <memory>

#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/KyPrimitiveLedLegacy.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"

namespace {

// Builds client primitives of several kinds, calls their implementation objects directly and
// checks status codes, table sizes and flags. Some tests put a table into the manager's registry
// first and then see whether a primitive attaches to it. For the LED the table must be registered
// before the LED is constructed, because the LED looks for it during construction and is never
// told about it later. Sizes are read through one helper that also expects the read to succeed, so
// a failed read is reported there and not only as a wrong size.
uint16_t SizeOf(ImplKyPrimitiveControl& primitive)
{
    uint16_t size = 0;
    EXPECT_EQ(primitive.GetValueTableSize(size), 0);
    return size;
}

// A shared table as the registry holds it (the registry keeps one use).
KyPrimitiveTableLegacy* RegisterSharedTable(const tString& tuid, int32_t type, uint16_t size)
{
    std::unique_ptr<KyPrimitiveTableLegacy> table = std::make_unique<KyPrimitiveTableLegacy>();
    table->Record().SetTableTUID(tuid);
    EXPECT_EQ(table->Initialize(type, size), 0);
    table->Record().SetFlag(KyPrimitiveTableRecord::kShared, true);
    // The smart pointer lets go here because the registry's use keeps the table from now on.
    // Callers get a plain pointer for looking at the table, good only until TearDown destroys the
    // manager.
    KyPrimitiveTableLegacy* raw = table.release();
    EXPECT_EQ(KyTableManagerLegacy::GetInstance().Registry().AddReceivedTable(tuid, raw, u"test-node"), 0);
    return raw;
}

// Three tests register different tables under the LED's TUID. The manager is therefore destroyed
// after each test, so that no LED meets a table from an earlier one.
class PrimitiveKindSetupTest : public ::testing::Test {
protected:
    void SetUp() override { KyPrimitiveTableRecord::SetSharingActive(); }
    void TearDown() override { KyTableManagerLegacy::DestroyInstance(); }
};

}  // namespace

TEST_F(PrimitiveKindSetupTest, JoystickGridMustHoldBetweenOneAndFFFFPositions)
{
    struct Case {
        int32_t type;
        uint16_t x;
        uint16_t y;
        int32_t result;
    };
    // The product decides: 256 x 256 is 65536, one more than a 16-bit table size can hold, while
    // 255 x 257 is 65535 and just fits. A zero on either side gives the same 9. The last two rows
    // have a good grid but a type that is not accepted, which gives 1.
    const Case cases[] = {
        {kTYP_Integer, 256, 256, 9},
        {kTYP_Integer, 0, 16, 9},
        {kTYP_Float, 16, 0, 9},
        {kTYP_Integer, 16, 16, 0},
        {kTYP_Float, 255, 257, 0},
        {kTYP_Text, 1, 1, 0},
        {kTYP_AlgorithmicInteger, 2, 2, 1},
        {-1, 2, 2, 1},
    };
    for (const Case& c : cases) {
        KyPrimitiveJoystickLegacy joystick;
        EXPECT_EQ(joystick.Kind().InitializePosition(c.type, c.x, c.y), c.result) << c.x << " x " << c.y;
        // Both start at 1, so the zeros expected after a refusal must have been written by the
        // call.
        uint16_t x = 1;
        uint16_t y = 1;
        joystick.Kind().GetValueTableDimensions(x, y);
        if (c.result == 0) {
            EXPECT_EQ(SizeOf(joystick.Kind()), uint32_t(c.x) * c.y);
            int32_t type = -1;
            joystick.Kind().GetValueType(type);
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        } else {
            EXPECT_FALSE(joystick.Kind().IsInitializedByProcessorModeler());
            EXPECT_EQ(x, 0);
            EXPECT_EQ(y, 0);
        }
    }
}

// A joystick attached to a shared table compares its grid with that table instead of making one.
// For 16 integers, 4 x 4 matches, 2 x 4 asks for 8 entries and gives 9, and 4 x 4 floats have the
// right size but the wrong type and give 10.
TEST_F(PrimitiveKindSetupTest, JoystickOnASharedTableOnlyChecksItAndMarksItAsRange)
{
    struct Case {
        int32_t type;
        uint16_t x;
        uint16_t y;
        int32_t result;
    };
    const Case cases[] = {{kTYP_Integer, 4, 4, 0}, {kTYP_Integer, 2, 4, 9}, {kTYP_Float, 4, 4, 10}};
    KyPrimitiveTableLegacy* shared = RegisterSharedTable(u"GRID", kTYP_Integer, 16);
    for (const Case& c : cases) {
        KyPrimitiveJoystickLegacy joystick;
        ASSERT_EQ(joystick.Kind().SetAlternateTable(shared), 0);
        // Both flags are put the opposite way before each call, so the checks below show that
        // InitializePosition itself changes them, even when it goes on to refuse the grid.
        shared->Record().SetFlag(KyPrimitiveTableRecord::kMakeTexts, true);
        shared->Record().SetFlag(KyPrimitiveTableRecord::kRangeDefined, false);
        EXPECT_EQ(joystick.Kind().InitializePosition(c.type, c.x, c.y), c.result);
        EXPECT_EQ(shared->Record().Flags() & KyPrimitiveTableRecord::kMakeTexts, 0);
        EXPECT_NE(shared->Record().Flags() & KyPrimitiveTableRecord::kRangeDefined, 0);
        EXPECT_EQ(SizeOf(joystick.Kind()), 16) << "the shared table is not changed";
        uint16_t x = 0;
        uint16_t y = 0;
        joystick.Kind().GetValueTableDimensions(x, y);
        // A refused grid is not remembered: the dimensions stay 0 although the shared table is
        // still attached and holds 16 entries.
        EXPECT_EQ(x, c.result == 0 ? c.x : 0);
    }
}

// The flags are already in place after construction, before any table is initialised. The slider
// stands here as the contrast, since it does make texts.
TEST_F(PrimitiveKindSetupTest, JoystickAndMeterTablesMakeNoTextsForNumbers)
{
    KyPrimitiveJoystickLegacy joystick;
    KyPrimitiveMeterLegacy meter;
    KyPrimitiveSliderLegacy slider;
    const uint8_t joystickFlags = joystick.Implementation().Table().Flags();
    EXPECT_EQ(joystickFlags & KyPrimitiveTableRecord::kMakeTexts, 0);
    EXPECT_NE(joystickFlags & KyPrimitiveTableRecord::kRangeDefined, 0);
    EXPECT_EQ(meter.Implementation().Table().Flags() & KyPrimitiveTableRecord::kMakeTexts, 0);
    EXPECT_NE(slider.Implementation().Table().Flags() & KyPrimitiveTableRecord::kMakeTexts, 0);

    ASSERT_EQ(joystick.Kind().InitializePosition(kTYP_Integer, 2, 2), 0);
    // The number is stored without a text being made from it, so reading entry 1 as text gives an
    // empty string and not "42".
    joystick.Kind().LoadValueAt(1, 42, true);
    tString text;
    joystick.Kind().GetValueAt(1, text, kSTRLEN_Full);
    EXPECT_TRUE(text.empty());
}

// A second Initialize replaces the meter's table in both type and size: four integers become nine
// floats. The slider answers the second call with 8.
TEST_F(PrimitiveKindSetupTest, MeterMayBeInitialisedAgain)
{
    KyPrimitiveMeterLegacy meter;
    ASSERT_EQ(meter.Kind().Initialize(kTYP_Integer, 4), 0);
    ASSERT_EQ(meter.Kind().Initialize(kTYP_Float, 9), 0);
    EXPECT_EQ(SizeOf(meter.Kind()), 9);
    int32_t type = -1;
    meter.Kind().GetValueType(type);
    EXPECT_EQ(type, kTYP_Float);

    KyPrimitiveSliderLegacy slider;
    ASSERT_EQ(slider.Kind().Initialize(kTYP_Integer, 4), 0);
    EXPECT_EQ(slider.Kind().Initialize(kTYP_Integer, 9), 8) << "other kinds keep their first table";

    int32_t value = 0;
    // Nothing in this test sets the meter type or the position mode, so both 2s are starting
    // values that two initialisations have left alone.
    meter.Kind().GetMeterType(value);
    EXPECT_EQ(value, 2);
    meter.Kind().GetMeterPositionMode(value);
    EXPECT_EQ(value, 2);
    meter.Kind().SetRole(4);
    meter.Kind().GetRole(value);
    EXPECT_EQ(value, 4);
}

TEST_F(PrimitiveKindSetupTest, SwitchModeMustLieBetweenZeroAndThree)
{
    KyPrimitiveSwitchLegacy client;
    ImplKyPrimitiveSwitch& primitive = client.Kind();
    EXPECT_EQ(primitive.SetSwitchMode(2), 0);
    // The nearest value on each side of the range and the largest one. The mode was set to 2
    // before, so a refused call that stored anything would show in the getter.
    for (const int32_t bad : {4, -1, INT32_MAX}) {
        EXPECT_EQ(primitive.SetSwitchMode(bad), 9) << bad;
        int32_t mode = -1;
        primitive.GetSwitchMode(mode);
        EXPECT_EQ(mode, 2) << "the old mode stays";
    }
    EXPECT_EQ(primitive.SetSwitchMode(3), 0);
}

// The fallback table is filled by construction alone: entry i holds the integer i, so index and
// value are the same number.
TEST_F(PrimitiveKindSetupTest, LedWithoutASharableLedTableHoldsZeroToThree)
{
    // A registered table of the name shadows the system LED table; an
    // algorithmic one cannot be shared.
    RegisterSharedTable(KyPrimitiveLedLegacy::kSharedTableTUID, kTYP_AlgorithmicInteger, 8);
    KyPrimitiveLedLegacy led;
    ImplKyPrimitiveControl& primitive = led.Implementation();
    ASSERT_EQ(SizeOf(primitive), 4);
    for (uint32_t i = 0; i < 4; ++i) {
        int32_t value = -1;
        primitive.GetValueAt(i, value);
        EXPECT_EQ(value, int32_t(i));
    }
    const uint8_t flags = primitive.Table().Flags();
    EXPECT_NE(flags & KyPrimitiveTableRecord::kNoTexts, 0);
    EXPECT_EQ(flags & KyPrimitiveTableRecord::kMakeTexts, 0);
    EXPECT_NE(flags & KyPrimitiveTableRecord::kRangeDefined, 0);
    EXPECT_FALSE(primitive.Table().HasTexts());
    EXPECT_EQ(primitive.GetFlags() & ImplKyPrimitiveControl::kSharedTable, 0);
    EXPECT_EQ(primitive.GetSharedTableObject(), nullptr);
}

// The registered table has three entries and the LED's own has four, so the size tells which of
// the two is in use.
TEST_F(PrimitiveKindSetupTest, LedTakesTheSharedLedTableForGood)
{
    KyPrimitiveTableLegacy* shared = RegisterSharedTable(KyPrimitiveLedLegacy::kSharedTableTUID, kTYP_Integer, 3);
    {
        KyPrimitiveLedLegacy led;
        ImplKyPrimitiveControl& primitive = led.Implementation();
        EXPECT_EQ(primitive.GetSharedTableObject(), shared);
        EXPECT_EQ(&primitive.Table(), &shared->Record());
        EXPECT_NE(primitive.GetFlags() & ImplKyPrimitiveControl::kSharedTable, 0);
        EXPECT_NE(primitive.GetFlags() & ImplKyPrimitiveControl::kPermanentSharedTable, 0);
        EXPECT_EQ(SizeOf(primitive), 3) << "the shared table is used as it is";
        // One use is the registry's and one the LED's. The inner block ends the LED's life, after
        // which only the registry's may be left.
        EXPECT_EQ(shared->Record().UseCount(), 2);
    }
    EXPECT_EQ(shared->Record().UseCount(), 1) << "the LED gave its use back";
}

// An attachment that is turned down must leave no trace: no permanent flag on the LED and no extra
// use on the table, whose count stays at the registry's 1.
TEST_F(PrimitiveKindSetupTest, LedKeepsItsOwnTableWhenTheSharedOneIsAlgorithmic)
{
    KyPrimitiveTableLegacy* shared =
        RegisterSharedTable(KyPrimitiveLedLegacy::kSharedTableTUID, kTYP_AlgorithmicInteger, 8);
    KyPrimitiveLedLegacy led;
    ImplKyPrimitiveControl& primitive = led.Implementation();
    EXPECT_EQ(primitive.GetSharedTableObject(), nullptr);
    EXPECT_EQ(primitive.GetFlags() & ImplKyPrimitiveControl::kPermanentSharedTable, 0);
    EXPECT_EQ(SizeOf(primitive), 4);
    EXPECT_EQ(shared->Record().UseCount(), 1);
}

// Reset returns 0 for both groups. The keeping kinds stay initialised and at index 1, while the
// others lose their table, fall back to index 0 and need Initialize again before use.
TEST_F(PrimitiveKindSetupTest, SomeKindsKeepTableAndIndexOnReset)
{
    struct Case {
        tPRM type;
        bool keeps;
    };
    const Case cases[] = {{kPRM_AutomationStatus, true},
                          {kPRM_Graph, true},
                          {kPRM_Led, true},
                          {kPRM_Trackball, true},
                          {kPRM_Wheel, true},
                          {kPRM_Slider, false},
                          {kPRM_Knob, false},
                          {kPRM_Meter, false},
                          {kPRM_Switch, false}};
    for (const Case& c : cases) {
        std::unique_ptr<KyPrimitiveControlLegacy> client = KyMakePrimitive(c.type);
        ImplKyPrimitiveControl& primitive = client->Implementation();
        // Some kinds come out of construction with a table. They skip Initialize, because a kind
        // that holds its first table may refuse another, as the slider does with 8.
        if (!primitive.IsInitializedByProcessorModeler()) {
            ASSERT_EQ(primitive.Initialize(kTYP_Integer, 5), 0);
        }
        // Every table here has two entries at least (the graph's has two).
        primitive.SetCurrentIndexLocally(1);
        EXPECT_EQ(primitive.Reset(), 0);
        EXPECT_EQ(primitive.IsInitializedByProcessorModeler(), c.keeps) << int(c.type);
        uint16_t index = 0;
        primitive.GetCurrentIndex(index);
        EXPECT_EQ(index, c.keeps ? 1 : 0) << int(c.type);
    }
}
