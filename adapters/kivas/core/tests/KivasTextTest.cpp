// Host texts: UTF-8 within the message, bad bytes replaced.
#include "adapters/kivas/core/KivasText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    std::string bytes;
    uint32_t length;
    std::u16string text;
};

TEST(KivasText, ReadsUtf8UpToTheNulWithinTheLength)
{
    const TextCase cases[] = {
        {std::string("Fader\0junk", 10), 10, u"Fader"},
        {"Fader", 3, u"Fad"},                          // no NUL: the length ends it
        {"Gr\xC3\xBC\xC3\x9F", 6, u"Gr\u00FC\u00DF"},  // two-byte forms
        {"\xE2\x82\xAC", 3, u"\u20AC"},                // three bytes
        {"\xF0\x9F\x8E\xB5", 4, u"\U0001F3B5"},        // a surrogate pair
        {"a\xFF"
         "b",
         3,
         u"a\uFFFD"
         "b"},                                       // not a lead byte
        {"a\xC3", 2, u"a\uFFFD"},                    // cut by the length
        {"\xC0\xAF", 2, u"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", 3, u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"\xE2\x82x", 3, u"\uFFFD\uFFFDx"},          // a bad continuation
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(KivasWideText(c.bytes.data(), c.length), c.text) << c.bytes;
}

TEST(KivasText, NullDataIsEmpty)
{
    EXPECT_TRUE(KivasWideText(nullptr, 40).empty());
}

}  // namespace
