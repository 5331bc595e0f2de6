// The batched meter levels the unit displays read: whole dB from the
// datagrams' floats, a serial that rises only with a change, strips outside
// the kept range dropped, and a clear that forgets every strip.
#include "surfaceapp/node/CBatchMeterLevels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// The levels are one object shared by the process, so they are cleared after each test to keep
// strips from leaking into the next.
class BatchMeterLevels : public testing::Test {
protected:
    void TearDown() override { levels_.Clear(); }
    static CBatchMeterLegs Legs(int32_t level)
    {
        CBatchMeterLegs legs;
        legs.count = 1;
        legs.level[0] = level;
        return legs;
    }
    CBatchMeterLevels& levels_ = CBatchMeterLevels::Get();
};

// Rounds to the nearest whole number and then keeps it within -120 to 127: -20.6 gives -21 and
// 126.6 gives 127. Not-a-number counts as silence, -120.
TEST_F(BatchMeterLevels, ADecibelFloatBecomesAWholeLevelInsideTheDisplaysRange)
{
    struct Case {
        float decibels;
        int32_t level;
    };
    const Case cases[] = {
        {-20.4F, -20},
        {-20.6F, -21},
        {0.0F, 0},
        {-120.0F, -120},
        {-200.0F, -120},  // below silence, never the setters' ignored -200
        {-std::numeric_limits<float>::infinity(), -120},
        {std::numeric_limits<float>::quiet_NaN(), -120},
        {126.6F, 127},
        {1e30F, 127},
        {std::numeric_limits<float>::infinity(), 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBatchMeterLegs::ToLevel(c.decibels), c.level) << c.decibels;
}

// A serial of 0 stands for a strip without levels. Clear brings the serial read back to 0 but does
// not restart the numbering, so a reader that remembers an old serial still notices the next
// publish, even of the same levels.
TEST_F(BatchMeterLevels, TheSerialRisesWithEachChangeAndNotWithARepeat)
{
    uint64_t serial = 0;
    EXPECT_EQ(levels_.Read(4, serial).count, 0);
    EXPECT_EQ(serial, 0u) << "never published";

    levels_.Publish(4, Legs(-6));
    uint64_t first = 0;
    EXPECT_EQ(levels_.Read(4, first), Legs(-6));
    EXPECT_NE(first, 0u);
    levels_.Publish(4, Legs(-6));
    levels_.Read(4, serial);
    EXPECT_EQ(serial, first) << "the same levels again";
    levels_.Publish(4, Legs(-7));
    levels_.Read(4, serial);
    EXPECT_GT(serial, first);

    levels_.Clear();
    EXPECT_EQ(levels_.Read(4, serial).count, 0);
    EXPECT_EQ(serial, 0u);
    levels_.Publish(4, Legs(-7));
    uint64_t again = 0;
    levels_.Read(4, again);
    EXPECT_GT(again, first) << "a serial is never repeated after a clear";
}

TEST_F(BatchMeterLevels, StripsOutsideTheKeptRangeAndLegCountsAboveEightAreHeldBack)
{
    for (const int32_t strip : {-1, INT_MIN, CBatchMeterLevels::kMaxStrips, INT_MAX}) {
        levels_.Publish(strip, Legs(-6));
        // Starts at 1 so that the check for 0 proves that Read wrote it.
        uint64_t serial = 1;
        EXPECT_EQ(levels_.Read(strip, serial).count, 0) << strip;
        EXPECT_EQ(serial, 0u) << strip;
    }
    CBatchMeterLegs many = Legs(-6);
    many.count = 200;
    // The last strip of the range is kept, and its leg count of 200 is cut to kMaxLegs.
    levels_.Publish(CBatchMeterLevels::kMaxStrips - 1, many);
    uint64_t serial = 0;
    EXPECT_EQ(levels_.Read(CBatchMeterLevels::kMaxStrips - 1, serial).count, CBatchMeterLegs::kMaxLegs);
}

}  // namespace
