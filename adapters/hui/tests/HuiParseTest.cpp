// HUI decoding: what each message reports and what the port object keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingTop.h"
#include "adapters/hui/HUIReruraz.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds three-byte messages (and whole SysEx messages) to one port object.
void Feed(HUI& hui, const std::vector<Bytes>& messages)
{
    for (const Bytes& m : messages) {
        // A SysEx message passes its length as the second argument and its bytes by pointer; the
        // others pass three bytes by value and no pointer. Their m[1] and m[2] are read unchecked,
        // so each such row needs three bytes.
        if (m[0] == 0xF0)
            hui.Parse(0xF0, uint32_t(m.size()), 0, m.data());
        else
            hui.Parse(m[0], m[1], m[2], nullptr);
    }
}

Bytes SysEx(uint8_t kind, const Bytes& body, bool end = true)
{
    // The kind sits at index 6, so the body starts at index 7.
    Bytes m = {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, kind};
    m.insert(m.end(), body.begin(), body.end());
    // Leaving out the closing F7 lets a test end a message in the middle of its body.
    if (end)
        m.push_back(0xF7);
    return m;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// An empty reports list is a real expectation: the messages must be ignored without a report.
struct ParseCase {
    const char* what;
    std::vector<Bytes> messages;
    std::vector<std::string> reports;
};

class HuiParse : public testing::TestWithParam<ParseCase> {};

TEST_P(HuiParse, Reports)
{
    RecordingTop top;
    // The port index 2 is the first number in each expected report.
    HUIReruraz hui(2);
    hui.AttachTop(&top);
    Feed(hui, GetParam().messages);
    EXPECT_EQ(top.reports, GetParam().reports);
}

// In the fader row 0x40 << 2 is 256 and 0x60 >> 5 is 3, giving 259. The high byte is not tied to
// its strip: 0x11 sent for strip 1 gives 17 * 4 + 1 = 69 when strip 5's low byte follows. A second
// LED port byte without a new zone reports nothing. Ring byte 0x65 splits into centre 1, mode 2
// and position 5. Time code digits arrive last one first, 0x10 adds a colon after the digit, and
// the text is right-aligned in 16 characters.
INSTANTIATE_TEST_SUITE_P(
    Messages, HuiParse,
    testing::Values(
        ParseCase{"ping", {{0x90, 0x00, 0x00}}, {"ping 2"}},
        ParseCase{"zone led", {{0xB0, 0x0C, 0x0E}, {0xB0, 0x2C, 0x41}, {0xB0, 0x2C, 0x41}}, {"led 2 14 1 0 1"}},
        ParseCase{"fader", {{0xB0, 0x03, 0x40}, {0xB0, 0x23, 0x60}}, {"fader 2 3 259"}},
        ParseCase{"stale high byte", {{0xB0, 0x01, 0x11}, {0xB0, 0x0C, 0x05}, {0xB0, 0x25, 0x20}}, {"fader 2 5 69"}},
        ParseCase{"low byte alone", {{0xB0, 0x23, 0x60}}, {}},
        ParseCase{"meter", {{0xA0, 0x05, 0x1C}, {0xA0, 0x08, 0x1C}}, {"meter 2 5 1 0 0 12"}},
        ParseCase{"ring", {{0xB0, 0x1A, 0x65}, {0xB0, 0x1D, 0x65}}, {"ring 2 10 1 2 5"}},
        ParseCase{"other status", {{0x80, 0x00, 0x00}, {0xB0, 0x4C, 0x00}}, {}},
        ParseCase{"names",
                  {SysEx(0x10, {0x01, 'K', 'i', 'c', 'k', 0x08, 'S', 'n', 'd', 'B'})},
                  {"name 2 1 'Kick'", "name 2 8 'SndB'"}},
        // A name cut off by the message's end is not reported.
        ParseCase{"short names", {SysEx(0x10, {0x01, 'K', 'i', 'c', 'k', 0x02, 'S', 'n'}, false)}, {"name 2 1 'Kick'"}},
        ParseCase{"no kind", {{0xF0, 0x00, 0x00, 0x66}}, {}},
        ParseCase{"time code",
                  {SysEx(0x11, {0x04, 0x00, 0x13, 0x00, 0x12, 0x00, 0x11, 0x00})},
                  {"timecode 2 '     01:02:03:04'"}},
        ParseCase{"short time code", {SysEx(0x11, {0x05, 0x01}, false)}, {"timecode 2 '              15'"}}));

TEST(HuiParse, SysExReadsStayInsideTheMessage)
{
    // Each prefix of a full display message is parsed from a block of its
    // own length (ASan catches a read past it); the display keeps what it held.
    Bytes full = SysEx(0x12, {0x00});
    // Ten letters go in before the F7, which makes 7 + 1 + 10 + 1 = 19 bytes.
    full.insert(full.end() - 1, 10, 'A');
    for (size_t n = 1; n <= full.size(); ++n) {
        // A fresh object for each length keeps letters stored by a longer or shorter prefix out of
        // the comparison. No top is attached, so parsing has to work without one.
        HUIReruraz hui(1);
        std::vector<uint8_t> copy(full.begin(), full.begin() + long(n));
        hui.Parse(0xF0, uint32_t(n), 0, copy.data());
        const std::string display = hui.GetMainDisplay();
        ASSERT_EQ(display.size(), 80u);
        // Eight bytes, the header and the zone number, come before the first letter: n = 12 holds
        // 4 letters. At n = 19 the F7 would make it 11, hence the cap at 10.
        const size_t held = n > 8 ? std::min<size_t>(n - 8, 10) : 0;
        EXPECT_EQ(display.substr(0, held), std::string(held, 'A')) << n;
        EXPECT_EQ(display.substr(held), std::string(80 - held, ' ')) << n;
    }
}

TEST(HuiParse, MainDisplayZones)
{
    RecordingTop top;
    HUIReruraz hui(0);
    hui.AttachTop(&top);
    Bytes body = {0x00};
    const Bytes first = Text("Insert    ");
    body.insert(body.end(), first.begin(), first.end());
    body.push_back(0x09);  // a zone beyond the display: skipped
    // The skipped zone's ten characters still have to be consumed, or the 0x04 after them would
    // not be taken as a zone number.
    body.insert(body.end(), 10, 'x');
    body.push_back(0x04);
    const Bytes second = Text(">a   >b   ");
    body.insert(body.end(), second.begin(), second.end());
    Feed(hui, {SysEx(0x12, body)});
    // Zone 4 starts at 4 * 10 = 40, so thirty untouched blanks stand before it and thirty after
    // it.
    const std::string expected = "Insert    " + std::string(30, ' ') + ">a   >b   " + std::string(30, ' ');
    // One report for the whole message, although it fills two zones.
    EXPECT_EQ(top.reports, std::vector<std::string>{"display 0 '" + expected + "'"});
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageInsert);
}

// With index 2 the text is stored, but it is neither reported nor used to set displayPage.
TEST(HuiParse, MainDisplayOfOtherPortsStaysThere)
{
    RecordingTop top;
    HUIReruraz hui(2);
    hui.AttachTop(&top);
    Bytes body = {0x00};
    const Bytes text = Text("Reruraz   ");
    body.insert(body.end(), text.begin(), text.end());
    Feed(hui, {SysEx(0x12, body)});
    EXPECT_EQ(std::string(hui.GetMainDisplay()).substr(0, 10), "Reruraz   ");
    EXPECT_TRUE(top.reports.empty());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageNone);
}

TEST(HuiParse, RingsAndNamesAreKept)
{
    RecordingTop top;
    HUIReruraz hui(0);
    hui.AttachTop(&top);
    // Ring 12 is the last one kept: 0x53 splits into centre 1, mode 1 and position 3. The name for
    // strip 11 lies beyond the strips and must not be stored.
    Feed(hui, {{0xB0, 0x1C, 0x53}, SysEx(0x10, {0x03, 'B', 'a', 's', 's', 0x0B, 'L', 'o', 's', 't'})});
    // Starting at 9, which no check expects, shows that the call really writes all three.
    uint8_t centre = 9;
    int32_t mode = 9;
    int32_t position = 9;
    hui.GetVpotRing(12, centre, mode, position);
    EXPECT_EQ(centre, 1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(position, 3);
    // The variables are not reset, so the 3 expected here is what ring 12 left in position.
    hui.GetVpotRing(13, centre, mode, position);
    EXPECT_EQ(position, 3);
    EXPECT_STREQ(hui.GetStripName(3), "Bass");
    // Strip 0 was given no name, so equality here shows that "Lost" was not kept for strip 11.
    EXPECT_STREQ(hui.GetStripName(11), hui.GetStripName(0));
}

}  // namespace
