// The fader value table's entries: gains on the 1/16 dB grid rounded to
// three decimals, and texts rounded half away from zero where printf would
// round exact binary ties to even.
#include "adapters/kivas/controls/OmFaderTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

struct Row {
    uint16_t index;
    float gain;
    const char16_t* shortText;
    const char16_t* mediumText;
    const char16_t* longText;
};

constexpr Row kRows[] = {
    {0, -144.5F, u"Mute", u"Mute", u"Mute"},
    {5, -144.5F, u"Mute", u"Mute", u"Mute"},
    {6, -100.0F, u"-100", u"-100.00", u"-100.00 dB"},
    {9, -92.0F, u"-92.0", u"-92.00", u"-92.00 dB"},
    {17, -83.25F, u"-83.3", u"-83.25", u"-83.25 dB"},
    {33, -71.688F, u"-71.7", u"-71.69", u"-71.69 dB"},
    {465, -11.938F, u"-11.9", u"-11.94", u"-11.94 dB"},
    {466, -11.938F, u"-11.9", u"-11.94", u"-11.94 dB"},
    {728, 0.0F, u"0.00", u"0.00", u"0.00 dB"},
    {729, 0.063F, u"+0.06", u"+0.06", u"+0.06 dB"},
    {949, 10.063F, u"+10.1", u"+10.06", u"+10.06 dB"},
    {992, 12.0F, u"+12.0", u"+12.00", u"+12.00 dB"},
    {1023, 12.0F, u"+12.0", u"+12.00", u"+12.00 dB"},
};

}  // namespace

TEST(OmFaderTable, TellingRowsReadBack)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.index);
        const OmFaderEntry entry = FaderTableEntry(row.index);
        EXPECT_FLOAT_EQ(entry.gain, row.gain);
        EXPECT_EQ(entry.shortText, row.shortText);
        EXPECT_EQ(entry.mediumText, row.mediumText);
        EXPECT_EQ(entry.longText, row.longText);
    }
}

TEST(OmFaderTable, GainsClimbOnTheGridAndHoldAtTheTop)
{
    float previous = FaderTableEntry(0).gain;
    for (uint16_t i = 1; i < kFaderTableSize; ++i) {
        SCOPED_TRACE(i);
        const float gain = FaderTableEntry(i).gain;
        EXPECT_GE(gain, previous);
        // Three decimals of a sixteenth: within half a thousandth of the grid.
        const double sixteenths = static_cast<double>(gain) * 16.0;
        EXPECT_NEAR(sixteenths, std::round(sixteenths), 0.0081);
        if (i >= 992) {
            EXPECT_FLOAT_EQ(gain, 12.0F);
        }
        previous = gain;
    }
}

TEST(OmFaderTable, TiesRoundAwayFromZero)
{
    // 0.0625 dB is a binary tie at three decimals, and 1/8 dB steps tie at
    // two; each rounds away from zero, on both sides of zero.
    int below = 0;
    int above = 0;
    for (uint16_t i = 6; i < kFaderTableSize; ++i) {
        const OmFaderEntry entry = FaderTableEntry(i);
        const long thousandths = std::lround(static_cast<double>(entry.gain) * 1000.0);
        if (std::labs(thousandths) % 125 != 0 || std::labs(thousandths) % 250 == 0)
            continue;
        SCOPED_TRACE(i);
        ++(thousandths < 0 ? below : above);
        const long hundredths = (std::labs(thousandths) + 5) / 10;
        const std::string expected = (thousandths > 0 ? "+" : "-") + std::to_string(hundredths / 100) + "." +
                                     (hundredths % 100 < 10 ? "0" : "") + std::to_string(hundredths % 100);
        EXPECT_EQ(entry.mediumText, std::u16string(expected.begin(), expected.end()));
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
}
