// The fader law and the v-pot step codes of the shared value tables.
#include <gtest/gtest.h>

#include <cmath>

#include "HuiValueTables.h"

namespace {

// Checks the fader law in three passes: exact levels at chosen positions, the size of each step
// between neighbours, and the texts against the number they show. The passes lean on each other,
// since the step ranges alone would let the curve drift and the fixed points alone would miss a
// bump between them. The knob step codes are compared entry by entry.
TEST(HuiFaderLaw, FixedEntries)
{
    const HuiFaderEntry zero = HuiFaderLaw(386);
    EXPECT_FLOAT_EQ(zero.db, 0.0f);
    EXPECT_EQ(zero.shortText, "0.0");
    EXPECT_EQ(zero.mediumText, "0.0");
    EXPECT_EQ(zero.longText, "0.0 dB");
    const HuiFaderEntry off = HuiFaderLaw(0);
    EXPECT_FLOAT_EQ(off.db, -171.0f);
    EXPECT_EQ(off.shortText, "-INF");
    EXPECT_EQ(off.mediumText, "-INF");
    EXPECT_EQ(off.longText, "-INF");
    const HuiFaderEntry bottom = HuiFaderLaw(1);
    EXPECT_EQ(bottom.mediumText, "-120.0");
    EXPECT_EQ(bottom.shortText, "-120");
    EXPECT_EQ(bottom.longText, "-120.0 dB");
    // Positions 144 and 145 share -20, which is why the step check makes an exception for 145.
    const struct {
        int32_t index;
        float db;
    } fixed[] = {{1, -120}, {4, -110},  {11, -100}, {18, -90},  {24, -80}, {32, -70}, {42, -60}, {55, -50}, {71, -40},
                 {96, -30}, {144, -20}, {145, -20}, {261, -10}, {323, -5}, {386, 0},  {440, 5},  {491, 10}, {511, 12}};
    for (const auto& f : fixed)
        EXPECT_FLOAT_EQ(HuiFaderLaw(f.index).db, f.db) << f.index;
}

TEST(HuiFaderLaw, StepsStayInTheirRanges)
{
    // Starts at 2 because the jump from -171 to -120 between entries 0 and 1 fits none of the
    // ranges.
    for (int32_t i = 2; i < kHuiFaderEntries; ++i) {
        // Steps are counted in tenths of a dB and rounded, so float noise cannot move one across a
        // limit.
        const int32_t step = int32_t(std::lround((HuiFaderLaw(i).db - HuiFaderLaw(i - 1).db) * 10));
        // From 145 to 261 there are 116 steps for 100 tenths, so some steps have to be zero.
        if (i >= 146) {
            EXPECT_TRUE(step >= 0 && step <= 2) << i;
        } else if (i > 96) {
            EXPECT_TRUE((step >= 1 && step <= 3) || i == 145) << i;
        } else if (i > 71) {
            EXPECT_TRUE((step >= 3 && step <= 5) || step == 10) << i;
        } else {
            EXPECT_TRUE(step >= 5 && step <= 80) << i;
        }
    }
}

TEST(HuiFaderLaw, TextsHaveOneDecimal)
{
    for (int32_t i = 1; i < kHuiFaderEntries; ++i) {
        const HuiFaderEntry e = HuiFaderLaw(i);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.1f", double(e.db));
        EXPECT_EQ(e.mediumText, expected) << i;
        EXPECT_EQ(e.longText, e.mediumText + " dB");
        // Five characters hold "-99.9" but not "-120.0", so entry 1 shortens to "-120".
        EXPECT_LE(e.shortText.size(), 5u) << i;
    }
}

TEST(HuiKnobCodes, AllSixtyFive)
{
    // Index 32 is the centre with code 0. Codes above it mirror those below with 64 added: 31
    // gives 1 and 33 gives 65, 22 gives 45 and 42 gives 109, and both ends stay flat from there.
    const uint8_t expected[kHuiKnobCodes] = {
        45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,  45,
        45,  40,  35,  30,  25,  20,  15,  10,  5,   1,   0,   65,  69,  74,  79,  84,  89,  94,  99,  104, 109, 109,
        109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109, 109};
    for (int32_t i = 0; i < kHuiKnobCodes; ++i)
        EXPECT_EQ(HuiKnobStepCode(i), expected[i]) << i;
    // Outside 0 to 64 the code is 0, the same as at the centre.
    EXPECT_EQ(HuiKnobStepCode(-1), 0);
    EXPECT_EQ(HuiKnobStepCode(65), 0);
}

}  // namespace
