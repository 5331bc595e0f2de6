// Reading the main display's text: fields past a shorter text read as
// blanks, the blank-moving helpers and the page counter.
#include <gtest/gtest.h>

#include <string>

#include "HuiDisplayText.h"
#include "HuiKnobSet.h"

namespace {

// Runs the display text helpers on short literals and compares whole results, blanks included, so
// a changed length fails as surely as a changed letter. A field comes back at its full width
// wherever it starts: start 5, width 5 of the eight-character "Page 1/3" gives "1/3" and two
// blanks. With the start size_t(-1), start plus width wraps round to 1, so a bounds check built on
// that sum would pass wrongly.
TEST(HuiDisplayText, FieldsPastTheEndReadAsBlanks)
{
    const std::u16string text = u"Page 1/3";
    EXPECT_EQ(DisplayField(text, 0, 4), u"Page");
    EXPECT_EQ(DisplayField(text, 5, 5), u"1/3  ");
    EXPECT_EQ(DisplayField(text, 74, 5), u"     ");
    EXPECT_EQ(DisplayField(u"", 0, 3), u"   ");
    EXPECT_EQ(DisplayField(text, size_t(-1), 2), u"  ");
}

TEST(HuiDisplayText, BlanksAreRemovedOrMovedWithTheLengthKept)
{
    struct Case {
        std::u16string in;
        std::u16string stripped;
        std::u16string left;
        std::u16string right;
    };
    // Stripping also drops inner blanks, while justifying moves just the outer ones: " a b " gives
    // "ab", but "a b  " and "  a b".
    const Case cases[] = {
        {u"  Thrs ", u"Thrs", u"Thrs   ", u"   Thrs"},
        {u"Lo Q", u"LoQ", u"Lo Q", u"Lo Q"},
        {u"    ", u"", u"    ", u"    "},
        {u"", u"", u"", u""},
        {u" a b ", u"ab", u"a b  ", u"  a b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripSpaces(c.in), c.stripped);
        EXPECT_EQ(LeftJustify(c.in), c.left);
        EXPECT_EQ(RightJustify(c.in), c.right);
    }
}

TEST(HuiDisplayText, PageCounters)
{
    struct Case {
        std::u16string text;
        bool found;
        int32_t page;
        int32_t pages;
    };
    // The count ends after three characters: "1234" reads as 123, and " 14)" as 14.
    const Case cases[] = {
        {u"Page 1/3  Thrs", true, 1, 3},
        {u"Page 12/ 14)", true, 12, 14},
        {u"Page 2/", true, 2, 0},  // the count past the end reads as blanks
        {u"Page 7/1234", true, 7, 123},
        {u"Page /x", true, 0, 0},
        {u"Page 3", false, 0, 0},
        {u"Insert 1-4/5", false, 0, 0},
        {u"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // No row expects -5, so a counter that is found but not written fails.
        int32_t page = -5;
        int32_t pages = -5;
        EXPECT_EQ(ParsePageCounter(c.text, page, pages), c.found);
        if (c.found) {
            EXPECT_EQ(page, c.page);
            EXPECT_EQ(pages, c.pages);
        }
    }
}

}  // namespace
