// Label shortening: the order of the character classes, the first
// character kept, and the cut when nothing deletable is left.
#include "adapters/kivas/controls/OmShortenText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* text;
    size_t length;
    const char16_t* plain;  // ShortenText
    const char16_t* value;  // ShortenValueText
};

constexpr Case kCases[] = {
    // Vowels from the right, then consonants from the right.
    {u"Threshold", 4, u"Thrs", u"Thrs"},
    // The space goes first; the comma outlives the vowels once the text fits.
    {u"Gate, Keys", 8, u"Gate,Kys", u"Gate,Kys"},
    // The marks go before the consonants only where they are a class.
    {u"ab-cd.ef", 4, u"abcd", u"ab-."},
    {u"Q#-1", 2, u"Q1", u"Q-"},
    // Capitals and digits are never deleted one by one: cut.
    {u"EQ1234AB", 4, u"EQ12", u"EQ12"},
    // The first character stays even when it belongs to a class.
    {u"aeiou", 2, u"ae", u"ae"},
    {u" x y", 2, u" x", u" x"},
    // A text that fits is returned as it is.
    {u"Gain", 4, u"Gain", u"Gain"},
    {u"A B", 8, u"A B", u"A B"},
    {u"", 4, u"", u""},
    {u"Mix", 0, u"", u""},
};

}  // namespace

TEST(OmShortenText, ClassesInOrderThenTheCut)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::u16string(c.text).size()));
        EXPECT_EQ(ShortenText(c.text, c.length), c.plain);
        EXPECT_EQ(ShortenValueText(c.text, c.length), c.value);
    }
}
