// The knob assignment from strip 8's name and the main display's pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingTop.h"
#include "adapters/hui/HUIReruraz.h"

namespace {

// Drives the two decisions taken from text: assignMode from the name of strip 8, and displayPage
// from the 80-character main display. Name8 and Led build the raw messages and pass them through
// Parse, while most page checks call RecognisePage directly with a text from Screen. Both results
// depend on what came before: "ASGN" reads the zone 11 LEDs already received, and a page can
// depend on the previous one, so the order of calls within a test matters.
void Name8(HUIReruraz& hui, const char* name)
{
    std::vector<uint8_t> m = {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x10, 0x08};
    // Copies four characters without looking for the end, so a name needs at least four; "Pan "
    // carries its blank for that reason.
    m.insert(m.end(), name, name + 4);
    m.push_back(0xF7);
    hui.Parse(0xF0, uint32_t(m.size()), 0, m.data());
}

void Led(HUIReruraz& hui, uint8_t zone, uint8_t portByte)
{
    // The zone has to go first, because the port byte that follows carries just the port and, in
    // 0x40, the lit state.
    hui.Parse(0xB0, 0x0C, zone, nullptr);
    hui.Parse(0xB0, 0x2C, portByte, nullptr);
}

struct AssignCase {
    const char* name;
    int32_t mode;
};

class HuiAssign : public testing::TestWithParam<AssignCase> {};

TEST_P(HuiAssign, FromStripEightsName)
{
    RecordingTop top;
    HUIReruraz hui(3);
    hui.AttachTop(&top);
    Name8(hui, GetParam().name);
    EXPECT_EQ(hui.assignMode, GetParam().mode);
}

// The match is exact, case and fourth character included: "sndb" and "Pan." give 15, as does
// "ASGN" while no zone 11 LED has been reported.
INSTANTIATE_TEST_SUITE_P(Names, HuiAssign,
                         testing::Values(AssignCase{"SndA", 0}, AssignCase{"SndB", 1}, AssignCase{"SndE", 4},
                                         AssignCase{"Pan ", 5}, AssignCase{"PanR", 6}, AssignCase{"Pan.", 15},
                                         AssignCase{"sndb", 15}, AssignCase{"ASGN", 15}));

TEST(HuiAssign, AssignFollowsZoneElevenLeds)
{
    RecordingTop top;
    HUIReruraz hui(0);
    hui.AttachTop(&top);
    Name8(hui, "SndC");
    Led(hui, 11, 0x41);  // input assign lit
    Name8(hui, "ASGN");
    EXPECT_EQ(hui.assignMode, 23);
    Led(hui, 11, 0x40);  // output assign lit too
    Name8(hui, "ASGN");
    // Port 1 is still lit from before, so output assign wins when both are on.
    EXPECT_EQ(hui.assignMode, 24);
    Led(hui, 11, 0x00);
    Led(hui, 11, 0x01);
    // Goes back to mode 2 first, so that an unchanged mode can be told from the 24 set above.
    Name8(hui, "SndC");
    Name8(hui, "ASGN");  // both off: unchanged
    EXPECT_EQ(hui.assignMode, 2);
}

std::string Screen(const std::string& start)
{
    // Filled with 'x' instead of blanks, so a column that must be blank or hold a mark cannot
    // match by accident.
    std::string text(80, 'x');
    text.replace(0, start.size(), start);
    return text;
}

TEST(HuiPages, Recognised)
{
    HUIReruraz hui(0);
    std::string marked = Screen("Insert     ");
    // All three marks are needed: without the one at 50 the same text is a plain insert page.
    marked[40] = marked[50] = marked[70] = '>';
    hui.RecognisePage(marked.c_str());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageInsertMarked);
    marked[50] = 'y';
    hui.RecognisePage(marked.c_str());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageInsert);
    hui.RecognisePage(Screen("Insertx").c_str());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageOther);
    hui.RecognisePage(Screen("Page 01/03").c_str());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageParameter);
    std::string closing = Screen("");
    closing[39] = ')';
    hui.RecognisePage(closing.c_str());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageParameter);
    hui.RecognisePage(Screen("Transport").c_str());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageOther);
    // The same text counted as a parameter page above, when one was already showing; after
    // "Transport" the bracket at 39 is not enough.
    hui.RecognisePage(closing.c_str());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageOther);
    std::string blanks = Screen("Reruraz");
    hui.RecognisePage(blanks.c_str());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageOther);
    blanks = Screen("Gain");
    // These are the last columns of the first four ten-character zones.
    blanks[9] = blanks[19] = blanks[29] = blanks[39] = ' ';
    hui.RecognisePage(blanks.c_str());
    EXPECT_EQ(hui.displayPage, HUIReruraz::kPageParameter);
}

TEST(HuiPages, OnlyTheFirstPortsDisplayIsClassified)
{
    RecordingTop top;
    HUIReruraz first(0);
    first.AttachTop(&top);
    std::vector<uint8_t> m = {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x12, 0x00};
    const std::string text = "Page 2/4  ";
    m.insert(m.end(), text.begin(), text.end());
    m.push_back(0xF7);
    first.Parse(0xF0, uint32_t(m.size()), 0, m.data());
    EXPECT_EQ(first.displayPage, HUIReruraz::kPageParameter);
    ASSERT_EQ(top.reports.size(), 1u);
}

}  // namespace
