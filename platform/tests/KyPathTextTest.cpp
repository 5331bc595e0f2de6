#include <gtest/gtest.h>

#include "platform/KyPath.h"
#include "platform/KyPathText.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(KySplitText, Pieces)
{
    struct Case {
        const char* text;
        const char* separator;
        Pieces pieces;
    } const cases[] = {
        {"a/b/", "/", {"a", "b"}},
        {"a//b", "/", {"a", "", "b"}},
        {"", "/", {}},
        {"/", "/", {""}},
        {"/a", "/", {"", "a"}},
        {"Razev/Multicast/RazevMeters", "/", {"Razev", "Multicast", "RazevMeters"}},
        {"single", "/", {"single"}},
        {"a::b::::c", "::", {"a", "b", "", "c"}},
        {"20,,24,", ",", {"20", "", "24"}},
        {"whole", "", {"whole"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KySplitText(c.text, c.separator), c.pieces) << c.text;
}

TEST(KyJoinRegistryPath, BackslashBetweenParts)
{
    std::string text = "Software\\Dodoreze\\";
    KyJoinRegistryPath({"Razev", "timeouts"}, text);
    EXPECT_EQ(text, "Software\\Dodoreze\\Razev\\timeouts");
    std::string one = "x";
    KyJoinRegistryPath({"Logging"}, one);
    EXPECT_EQ(one, "xLogging");
    std::string none = "keep";
    KyJoinRegistryPath({}, none);
    EXPECT_EQ(none, "keep");
}

TEST(KyFormatInteger, Bases)
{
    struct Case {
        int32_t value;
        int base;
        const char* text;
    } const cases[] = {
        {255, 16, "ff"},
        {255, 10, "255"},
        {255, 8, "377"},
        {255, 2, "255"},
        {-1, 10, "-1"},
        {-1, 16, "ffffffff"},
        {-8, 8, "37777777770"},
        {0, 16, "0"},
        {INT32_MIN, 10, "-2147483648"},
        {INT32_MAX, 16, "7fffffff"},
        {1234567, 10, "1234567"},
    };
    for (const Case& c : cases) {
        std::string text = "old";
        KyFormatInteger(c.value, text, c.base, 2);
        EXPECT_EQ(text, c.text) << c.value << " base " << c.base;
    }
}

TEST(KyJoinPath, OneSeparatorBetweenParts)
{
    struct Case {
        std::u16string first;
        std::u16string second;
        std::u16string joined;
    } const cases[] = {
        {u"/opt/dodoreze/", u"/Tolvar.ini", u"/opt/dodoreze/Tolvar.ini"},
        {u"/opt/dodoreze", u"Tolvar.ini", u"/opt/dodoreze/Tolvar.ini"},
        {u"C:\\A\\", u"\\b.txt", u"C:\\A/b.txt"},
        {u"C:\\A", u"b.txt", u"C:\\A/b.txt"},
        {u"a//", u"//b", u"a///b"},  // only one separator is trimmed on each side
        {u"", u"b", u"/b"},
        {u"caf\u00e9", u"\u65e5", u"caf\u00e9/\u65e5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KyJoinPath(c.first, c.second), c.joined);
        EXPECT_EQ(KyJoinPathText(c.first, c.second.c_str()), c.joined);
    }
    EXPECT_EQ(KyJoinPathText(u"a", nullptr), u"a/");
    EXPECT_EQ(KyTrimTrailingSeparator(u"a\\"), u"a");
    EXPECT_EQ(KyTrimLeadingSeparator(u"/a"), u"a");
}

}  // namespace
