// Persistence paths taken apart and built, and the single-string blob.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/core/KyPersistencePath.h"
#include "protocol/core/KyStringBlob.h"

using Texts = std::vector<tString>;

// The prefix list holds the path up to each slash and then the whole path, while the component
// list holds the pieces between slashes. Both lists have the same length, one more than the number
// of slashes, so even an empty path gives one empty entry.
TEST(KyPersistencePathTest, SplitsAtEverySlash)
{
    struct Case {
        tString path;
        Texts prefixes;
        Texts components;
        bool hasFirst;
        tString first;
    };
    const Case cases[] = {
        {u"A/B/C", {u"A", u"A/B", u"A/B/C"}, {u"A", u"B", u"C"}, true, u"A"},
        {u"Name", {u"Name"}, {u"Name"}, false, u"untouched"},
        {u"Name/", {u"Name", u"Name/"}, {u"Name", u""}, true, u"Name"},
        {u"/A", {u"", u"/A"}, {u"", u"A"}, true, u""},
        {u"", {u""}, {u""}, false, u"untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        // The stale entry shows that a split replaces the vector's contents, and the second split
        // reuses the same vector.
        Texts out{u"old"};
        EXPECT_TRUE(SplitPathPrefixes(c.path, out));
        EXPECT_EQ(out, c.prefixes);
        EXPECT_TRUE(SplitPathComponents(c.path, out));
        EXPECT_EQ(out, c.components);
        // Without a slash the function returns false and must leave its output alone. "/A" does
        // have a first component, an empty one, so it returns true.
        tString first = u"untouched";
        EXPECT_EQ(FirstPathComponent(c.path, first), c.hasFirst);
        EXPECT_EQ(first, c.first);
    }
}

TEST(KyPersistencePathTest, BuildPrefixedNameAppendsASlashAndTheName)
{
    tString text;
    EXPECT_TRUE(BuildPrefixedName(text, u"Strip"));
    EXPECT_EQ(text, u"/Strip");
    BuildPrefixedName(text, u"Fader");
    EXPECT_EQ(text, u"/Strip/Fader");
}

TEST(KyStringBlobTest, BlobsAreCountUnitsAndMarker)
{
    std::vector<uint8_t> bytes(3, 0xEE);
    MarshalStringToOctetStream(bytes, u"");
    // The count comes first, low byte first, and the four marker bytes close the blob even when
    // there are no units.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 9, 9, 9, 9}));
    tString text = u"old";
    EXPECT_TRUE(UnmarshalStringFromOctetStream(bytes, text));
    EXPECT_EQ(text, u"");

    MarshalStringToOctetStream(bytes, u"A\u00E9\U0001F600");
    // The count is in UTF-16 units, not characters: the emoji takes a surrogate pair, so three
    // characters give 4.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{4, 0, 0, 0, 0x41, 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE, 9, 9, 9, 9}));
    EXPECT_TRUE(UnmarshalStringFromOctetStream(bytes, text));
    EXPECT_EQ(text, u"A\u00E9\U0001F600");

    MarshalStringToOctetStream(bytes, tString(u"x\0y", 3));
    // All three units are written, giving 14 bytes, but reading back ends at the embedded zero.
    EXPECT_EQ(bytes.size(), 2u * 3 + 8);
    EXPECT_TRUE(UnmarshalStringFromOctetStream(bytes, text));
    EXPECT_EQ(text, u"x");
}

TEST(KyStringBlobTest, ABlobCutAtAnyByteIsRefused)
{
    std::vector<uint8_t> whole;
    MarshalStringToOctetStream(whole, u"abc");
    // The whole blob is 14 bytes, so cuts 10 to 13 hold every unit and lack only part of the
    // marker. A refusal also empties the output.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
        tString text = u"old";
        EXPECT_FALSE(UnmarshalStringFromOctetStream(bytes, text)) << cut;
        EXPECT_EQ(text, u"");
    }
}

TEST(KyPersistencePathTest, ExpandReplacesOnlyALeadingStarComponent)
{
    const std::pair<tString, tString> cases[] = {
        {u"*/Strip/Fader", u"Own/Strip/Fader"},
        {u"*/", u"Own/"},
        {u"*", u"*"},  // no "/": left alone
        {u"**/A", u"**/A"},
        {u"A/*/B", u"A/*/B"},
        {u"*A/B", u"*A/B"},
        {u"", u""},
    };
    for (const auto& [path, expanded] : cases) {
        tString text = path;
        EXPECT_TRUE(ExpandOwnPersistencePath(text, u"Own"));
        EXPECT_EQ(text, expanded);
    }
}
