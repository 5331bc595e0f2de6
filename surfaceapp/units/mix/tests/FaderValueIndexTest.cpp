// The fader-to-index arithmetic of flipped faders: the results of small
// tables, and tables whose products do not fit 32 bits.
#include <gtest/gtest.h>

#include <utility>

#include "surfaceapp/units/mix/src/FaderValueIndex.h"

namespace {

struct IndexCase {
    int32_t position;
    int32_t range;
    int64_t count;
    int32_t index;
};

TEST(FaderValueIndexTest, PositionSelectsTheIndexTruncatedTowardZero)
{
    const IndexCase cases[] = {
        {1023, 1023, 5, 4},
        {255, 1023, 5, 0},  // 255 x 4 / 1023 = 0
        {256, 1023, 5, 1},
        {0, 1023, 2, 0},
        {1023, 1023, 2, 1},
        // (65535 - 1) x 65535 is above 2^31: a 32-bit product turns negative.
        {65535, 65535, 65535, 65534},
        {40000, 65535, 65535, 39999},
    };
    for (const IndexCase& c : cases) {
        int32_t index = -7;
        ASSERT_TRUE(FaderPositionToIndex(c.position, c.range, c.count, index)) << c.position << " " << c.count;
        EXPECT_EQ(index, c.index) << c.position << " of " << c.range << " on " << c.count << " values";
    }
}

TEST(FaderValueIndexTest, NoRangeOrFewerThanTwoValuesSelectsNothing)
{
    for (const auto& [range, count] : {std::pair{0, 5}, std::pair{-1, 5}, std::pair{1023, 1}, std::pair{1023, 0}}) {
        int32_t index = -7;
        EXPECT_FALSE(FaderPositionToIndex(500, range, count, index)) << range << " " << count;
        EXPECT_EQ(index, -7);
    }
}

TEST(FaderValueIndexTest, IndexGivesThePositionThatShowsIt)
{
    const IndexCase cases[] = {
        {1023, 1023, 3, 2},
        {511, 1023, 3, 1},
        {0, 1023, 3, 0},
        // One value: the top while it is not 0.
        {1023, 1023, 1, 1},
        {0, 1023, 1, 0},
        // 65534 x 65535 does not fit 32 bits.
        {65535, 65535, 65535, 65534},
        {32767, 65535, 65535, 32767},
    };
    for (const IndexCase& c : cases)
        EXPECT_EQ(IndexToFaderPosition(c.index, c.range, c.count), c.position)
            << "index " << c.index << " of " << c.count;
}

}  // namespace
