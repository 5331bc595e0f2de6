#include "framework/KyMeterTables.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

constexpr uint32_t Format(uint32_t legs, uint32_t legMask, uint32_t meterMask)
{
    return legs << 27 | meterMask << 12 | legMask;
}

TEST(KyMeterTables, FormatsDecomposeIntoClasses)
{
    struct Case {
        uint32_t format;
        uint32_t legs, valuesPerLeg, meterValues;
        int32_t slotClass;
    } const cases[] = {
        {Format(2, 0x0B, 0x2), 2, 3, 1, 1},     // n = 7
        {Format(1, 0x01, 0x0), 1, 1, 0, 0},     // n = 1
        {0x8002008, 1, 1, 1, 0},                // n = 2
        {Format(0, 0x00, 0x0), 0, 0, 0, -1},    // n = 0
        {Format(0, 0xFF, 0x0), 0, 8, 0, -1},    // no legs: n = 0
        {Format(0, 0x00, 0xF), 0, 0, 4, 0},     // meter values only
        {Format(11, 0x0F, 0x0), 11, 4, 0, -1},  // n = 44
        {Format(1, 0x0F, 0x0), 1, 4, 0, 0},     // n = 4, last of class 0
        {Format(5, 0x01, 0x0), 5, 1, 0, 1},     // n = 5, first of class 1
        {Format(13, 0x01, 0x0), 13, 1, 0, 2},   // n = 13
        {Format(14, 0x01, 0x0), 14, 1, 0, 3},   // n = 14
        {Format(10, 0x0F, 0x3), 10, 4, 2, 9},   // n = 42, the largest
        {Format(31, 0xFF, 0xF), 31, 8, 4, -1},  // n = 252
        // Bits 8-11 and 16-26 take no part in the layout.
        {Format(2, 0x0B, 0x2) | 0x07FF0F00, 2, 3, 1, 1},
    };
    for (const Case& c : cases) {
        uint32_t legs = 99, valuesPerLeg = 99, meterValues = 99;
        KyMeterTables::Decompose(c.format, legs, valuesPerLeg, meterValues);
        EXPECT_EQ(legs, c.legs) << std::hex << c.format;
        EXPECT_EQ(valuesPerLeg, c.valuesPerLeg) << std::hex << c.format;
        EXPECT_EQ(meterValues, c.meterValues) << std::hex << c.format;
        EXPECT_EQ(KyMeterTables::SlotClass(c.format), c.slotClass) << std::hex << c.format;
    }
}

TEST(KyMeterTables, EveryValueCountFitsItsClass)
{
    // The largest value count of each class.
    const uint32_t classEnds[] = {4, 8, 13, 17, 21, 25, 29, 33, 37, 42};
    int32_t expected = 0;
    for (uint32_t n = 1; n <= 43; ++n) {
        while (expected < 10 && n > classEnds[expected])
            ++expected;
        // n legs of one value, or n / 2 legs of two values plus a meter value.
        const uint32_t format = n <= 31 ? Format(n, 0x01, 0) : Format(n / 2, 0x03, n % 2);
        EXPECT_EQ(KyMeterTables::SlotClass(format), expected < 10 ? expected : -1) << "n = " << n;
    }
}

TEST(KyMeterTables, SlotSizes)
{
    const int32_t words[] = {4, 8, 13, 17, 21, 25, 29, 33, 37, 42};
    for (int32_t c = 0; c < 10; ++c) {
        EXPECT_EQ(KyMeterTables::WordsPerSlot(c), words[c]);
        EXPECT_EQ(KyMeterTables::BytesPerSlot(c), 4 * words[c]);
    }
    EXPECT_EQ(KyMeterTables::BytesPerSlot(9), 168);
    EXPECT_EQ(KyMeterTables::WordsPerSlot(10), -1);
    EXPECT_EQ(KyMeterTables::BytesPerSlot(10), -1);
    EXPECT_EQ(KyMeterTables::WordsPerSlot(-1), -1);
}

TEST(KyMeterTables, OrdinalRows)
{
    KyMeterTables::EnsureBuilt();
    using Leg = KyMeterTables::LegOrdinalRow;
    using Meter = KyMeterTables::MeterOrdinalRow;
    EXPECT_EQ(KyMeterTables::LegOrdinals(0x0B), (Leg{0, 1, -1, 2, -1, -1, -1, -1}));
    EXPECT_EQ(KyMeterTables::LegOrdinals(0x00), (Leg{-1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(KyMeterTables::LegOrdinals(0xFF), (Leg{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(KyMeterTables::LegOrdinals(0x80), (Leg{-1, -1, -1, -1, -1, -1, -1, 0}));
    EXPECT_EQ(KyMeterTables::MeterOrdinals(0x2000), (Meter{-1, 0, -1, -1}));
    EXPECT_EQ(KyMeterTables::MeterOrdinals(0xA000), (Meter{-1, 0, -1, 1}));
    EXPECT_EQ(KyMeterTables::MeterOrdinals(0xF0FF), (Meter{0, 1, 2, 3}));

    // Every row: each set bit's ordinal counts the set bits below it.
    for (uint32_t mask = 0; mask < 256; ++mask) {
        const Leg row = KyMeterTables::LegOrdinals(mask);
        for (uint32_t bit = 0; bit < 8; ++bit) {
            const int expected = (mask >> bit) & 1 ? std::popcount(mask & ((1u << bit) - 1)) : -1;
            ASSERT_EQ(row[bit], expected) << mask << " bit " << bit;
        }
    }
}

// The layout of the worked example: 2 legs of values {0, 1, 3}, meter value 1.
TEST(KyMeterTables, WordOfAValue)
{
    const uint32_t format = Format(2, 0x0B, 0x2);
    uint32_t legs = 0, valuesPerLeg = 0, meterValues = 0;
    KyMeterTables::Decompose(format, legs, valuesPerLeg, meterValues);
    const auto leg = KyMeterTables::LegOrdinals(format);
    const auto meter = KyMeterTables::MeterOrdinals(format);
    EXPECT_EQ(1 * valuesPerLeg + leg[3], 5u);          // leg 1, value 3
    EXPECT_EQ(legs * valuesPerLeg + meter[1], 6u);     // meter value 1
    EXPECT_EQ(legs * valuesPerLeg + meterValues, 7u);  // word 7 lies outside
    EXPECT_EQ(KyMeterTables::WordsPerSlot(KyMeterTables::SlotClass(format)), 8);
}

}  // namespace
