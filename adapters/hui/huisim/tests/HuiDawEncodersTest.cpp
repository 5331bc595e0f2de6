// The simulated application's SysEx encoders, each message read back by the
// bridge's own HUI decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HuiDawEncoders.h"
#include "adapters/hui/HUIReruraz.h"
#include "adapters/hui/tests/RecordingTop.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The bridge's decoder of port 0, reporting to a recording top.
struct Bridge {
    // The recording top is attached before any message is parsed, so the first report is caught
    // too.
    Bridge() { hui.AttachTop(&top); }
    // A system-exclusive message goes in whole: the length stands where a short message has its
    // first data byte, and the pointer starts at the F0.
    void Parse(const Bytes& m) { hui.Parse(0xF0, uint32_t(m.size()), 0, m.data()); }
    // Declared before hui, so it is built first and destroyed last: the decoder keeps a pointer to
    // it.
    RecordingTop top;
    HUIReruraz hui{0};
};

// The text may have any length, but decoded has exactly four characters, blanks included, as a
// strip name has on the display.
struct NameCase {
    uint8_t strip;
    const char* text;
    Bytes bytes;
    const char* decoded;
};

class HuiDawName : public testing::TestWithParam<NameCase> {};

TEST_P(HuiDawName, IsWhatTheBridgeReads)
{
    const NameCase& c = GetParam();
    const Bytes m = HuiDawStripName(c.strip, c.text);
    EXPECT_EQ(m, c.bytes);
    Bridge bridge;
    bridge.Parse(m);
    EXPECT_EQ(bridge.top.reports,
              std::vector<std::string>{"name 0 " + std::to_string(c.strip) + " '" + c.decoded + "'"});
    // The decoder must store the name as well as report it.
    EXPECT_STREQ(bridge.hui.GetStripName(c.strip), c.decoded);
}

// After the six header bytes come 0x10, the strip, four characters and F7: 13 bytes whatever the
// length of the text.
INSTANTIATE_TEST_SUITE_P(
    Strips, HuiDawName,
    testing::Values(
        NameCase{0, "Kick", {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x10, 0x00, 'K', 'i', 'c', 'k', 0xF7}, "Kick"},
        // Longer names are cut, shorter ones filled with blanks.
        NameCase{7, "Snare drum", {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x10, 0x07, 'S', 'n', 'a', 'r', 0xF7}, "Snar"},
        NameCase{3, "Hi", {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x10, 0x03, 'H', 'i', ' ', ' ', 0xF7}, "Hi  "}));

TEST(HuiDawDisplay, ZoneLandsInItsTenCharacters)
{
    Bridge bridge;
    // The expected display is built from what the decoder held before, so a write outside the zone
    // shows up as a difference.
    const std::string before = bridge.hui.GetMainDisplay();
    const Bytes m = HuiDawDisplayZone(2, "Reruraz");
    // Header, command, zone number, ten characters and F7 make 19 bytes; the assertion also guards
    // the iterators on the next line.
    ASSERT_EQ(m.size(), 6u + 1 + 1 + 10 + 1);
    EXPECT_EQ(Bytes(m.begin() + 6, m.begin() + 8), (Bytes{0x12, 0x02}));
    bridge.Parse(m);
    std::string expected = before;
    // Zone 2 starts at character 2 * 10 = 20; the seven letters are filled up with three blanks.
    expected.replace(20, 10, "Reruraz   ");
    EXPECT_EQ(bridge.hui.GetMainDisplay(), expected);
    // A text over ten characters keeps its first ten and leaves zone 3 alone.
    bridge.Parse(HuiDawDisplayZone(2, "Sixteen letters!"));
    expected.replace(20, 10, "Sixteen le");
    EXPECT_EQ(bridge.hui.GetMainDisplay(), expected);
    EXPECT_EQ(bridge.top.reports.back(), "display 0 '" + expected + "'");
}

TEST(HuiDawDisplay, TheWholeDisplayInOneMessage)
{
    Bridge bridge;
    // The first line is 10 + 4 + 4 + 22 = 40 characters, so the insert names start the second
    // line. With their 19 the text has 59, and the encoder has to add 21 blanks.
    const std::string eighty = "Insert 1-4    Kick" + std::string(22, ' ') + "Vellum4-A Vellum1-B";
    bridge.Parse(HuiDawMainDisplay(eighty));
    EXPECT_EQ(bridge.hui.GetMainDisplay(), eighty + std::string(80 - eighty.size(), ' '));
    // One message gives one report, however many zones it fills.
    EXPECT_EQ(bridge.top.reports.size(), 1u);
    // A longer text keeps its first 80 characters.
    const std::string longText(90, 'x');
    bridge.Parse(HuiDawMainDisplay(longText));
    EXPECT_EQ(bridge.hui.GetMainDisplay(), std::string(80, 'x'));
}

// The digits are the data bytes between the command and F7, last character first.
struct TimeCodeCase {
    const char* text;
    Bytes digits;
    const char* shown;  // the right end of the decoded time code
};

class HuiDawTimeCodeOf : public testing::TestWithParam<TimeCodeCase> {};

TEST_P(HuiDawTimeCodeOf, IsWhatTheBridgeShows)
{
    const TimeCodeCase& c = GetParam();
    Bytes m;
    ASSERT_TRUE(HuiDawTimeCode(c.text, m));
    Bytes expected = {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x11};
    expected.insert(expected.end(), c.digits.begin(), c.digits.end());
    expected.push_back(0xF7);
    EXPECT_EQ(m, expected);
    Bridge bridge;
    bridge.Parse(m);
    ASSERT_EQ(bridge.top.reports.size(), 1u);
    EXPECT_EQ(bridge.top.reports[0], "timecode 0 '" + std::string(bridge.hui.GetTimeCode()) + "'");
    const std::string shown = bridge.hui.GetTimeCode();
    const std::string right = c.shown;
    // Without this check a shorter result would make the start position below wrap around.
    ASSERT_GE(shown.size(), right.size());
    EXPECT_EQ(shown.substr(shown.size() - right.size()), right);
}

// A separator has no byte of its own: it sets 0x10 on the digit before it. " 1:2" is read from the
// right as 0x02, then 1 with its colon as 0x11, then the blank as 0x20.
INSTANTIATE_TEST_SUITE_P(
    Texts, HuiDawTimeCodeOf,
    testing::Values(TimeCodeCase{"01:02:03:04", {0x04, 0x00, 0x13, 0x00, 0x12, 0x00, 0x11, 0x00}, "01:02:03:04"},
                    TimeCodeCase{" 1:2", {0x02, 0x11, 0x20}, " 1:2"},
                    // Only the last eight digits go out.
                    TimeCodeCase{"9:01:02:03:04", {0x04, 0x00, 0x13, 0x00, 0x12, 0x00, 0x11, 0x00}, "01:02:03:04"}));

// The x in the last text lies ahead of the eight digits that would go out, yet it is refused: the
// whole text is checked. The 0x55 put in beforehand shows that a refusal leaves the output
// untouched.
TEST(HuiDawTimeCode, RefusesOtherCharacters)
{
    for (const char* text : {"01:02:03:0x", "1-2", "x01:02:03:04"}) {
        Bytes m = {0x55};
        EXPECT_FALSE(HuiDawTimeCode(text, m)) << text;
        EXPECT_EQ(m, Bytes{0x55}) << text;
    }
}

}  // namespace
