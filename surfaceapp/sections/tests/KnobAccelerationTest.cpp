// The knob acceleration's three speed ranges and its remainder, and the
// unaccelerated fader-encoder steps with their carried remainder.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"
#include "surfaceapp/knobsets/KnobAcceleration.h"

namespace {

struct Row {
    const char* what;
    uint32_t elapsedMs;
    int32_t ticks;
    uint32_t countsPerRev;
    uint32_t steps;
    float remainderBefore;
    int32_t result;
    float remainderAfter;
};

const Row kRows[] = {
    // 1.875 degrees in 10 ms: 187.5 degrees a second, reach 160, gain about 1.196.
    {"a medium turn is amplified and keeps its fraction", 10, 1, 192, 1000, 0.0f, 1, 0.196f},
    // Eight steps over 240 degrees: 30 degrees (16 of 192 counts) is one step.
    {"with few steps a step every 30 degrees", 1000, 16, 192, 8, 0.0f, 1, 0.0f},
    {"a slow turn moves by its ticks and clears the remainder", 1000, 3, 192, 1000, 0.7f, 3, 0.0f},
    {"a slow turn backwards", 1000, -2, 192, 1000, 0.5f, -2, 0.0f},
    {"no counts per revolution moves nothing, remainder kept", 10, 5, 0, 1000, 0.25f, 0, 0.25f},
    {"fewer than two steps moves nothing, remainder kept", 10, 5, 192, 1, 0.25f, 0, 0.25f},
    // Fast: 48 counts of 48 in 100 ms; 1024 steps over 300 degrees.
    {"a fast turn spreads the range over 300 degrees", 100, 48, 48, 1024, 0.0f, 1228, 0.8f},
    // Zero elapsed counts as half a second: 7.5 degrees in 0.5 s is slow.
    {"no elapsed time counts as half a second", 0, 4, 192, 1000, 0.3f, 4, 0.0f},
};

// A row is listed by what it shows, not by its bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.what;
}

class KnobAccelerationRow : public ::testing::TestWithParam<Row> {};

TEST_P(KnobAccelerationRow, StepsAndRemainder)
{
    const Row& row = GetParam();
    float remainder = row.remainderBefore;
    EXPECT_EQ(KnobAcceleration(row.elapsedMs, row.ticks, row.countsPerRev, row.steps, &remainder), row.result)
        << row.what;
    EXPECT_NEAR(remainder, row.remainderAfter, 0.002f) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, KnobAccelerationRow, ::testing::ValuesIn(kRows));

TEST(KnobAcceleration, TheRemainderCarriesIntoTheNextTurn)
{
    float remainder = 0.0f;
    int32_t total = 0;
    for (int i = 0; i < 10; ++i)
        total += KnobAcceleration(10, 1, 192, 1000, &remainder);
    // Ten turns of about 1.196 steps: 11 whole steps and a fraction left.
    EXPECT_EQ(total, 11);
    EXPECT_GT(remainder, 0.9f);
}

TEST(FaderTickAccumulator, OneTickAtATimeOnATableOf1024MovesInARepeatingPattern)
{
    CFaderTickAccumulator accumulator;
    std::vector<int32_t> steps;
    for (int i = 0; i < 6; ++i) {
        steps.push_back(accumulator.Steps(1024, 1));
        EXPECT_LE(accumulator.Remainder(), 47);
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{21, 21, 22, 21, 21, 22}));
}

TEST(FaderTickAccumulator, TurnsBackCancelTheRemainder)
{
    CFaderTickAccumulator accumulator;
    EXPECT_EQ(accumulator.Steps(1024, 1), 21);
    EXPECT_EQ(accumulator.Steps(1024, -1), -21);
    EXPECT_EQ(accumulator.Remainder(), 0);
}

}  // namespace
