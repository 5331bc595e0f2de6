#include "framework/KyTXTRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

struct DecodeCase {
    const char* what;
    std::string bytes;
    KyTXTMap expected;
};

TEST(KyTXTRecord, DecodesReceivedRecords)
{
    const DecodeCase cases[] = {
        {"plain items", std::string("\x04RP=1\x06ORB=ab", 12), {{"ORB", "ab"}, {"RP", "1"}}},
        {"later item with the same key wins",
         std::string("\x03"
                     "a=1\x03"
                     "a=2",
                     8),
         {{"a", "2"}}},
        {"empty key dropped",
         std::string("\x02=x\x03"
                     "b=y",
                     7),
         {{"b", "y"}}},
        {"item without '=' has an empty value",
         std::string("\x04"
                     "flag\x02"
                     "c=",
                     8),
         {{"c", ""}, {"flag", ""}}},
        {"value may hold '='", std::string("\x05k=a=b", 6), {{"k", "a=b"}}},
        {"empty TXT is one zero byte", std::string("\x00", 1), {}},
        {"no bytes at all", std::string(), {}},
        {"zero-length items are skipped", std::string("\x00\x03k=v\x00", 6), {{"k", "v"}}},
        {"length byte past the end stops; earlier items kept", std::string("\x03k=v\x09z=1", 8), {{"k", "v"}}},
        {"first length byte past the end",
         std::string("\xff"
                     "ab",
                     3),
         {}},
        {"length byte as the last byte", std::string("\x03k=v\x05", 5), {{"k", "v"}}},
        {"binary value bytes kept",
         std::string("\x04"
                     "b=\x00\x01",
                     5),
         {{"b", std::string("\x00\x01", 2)}}},
    };
    for (const auto& c : cases) {
        const auto bytes = Bytes(c.bytes);
        EXPECT_EQ(KyDecodeTXTRecord(bytes.data(), bytes.size()), c.expected) << c.what;
    }
    EXPECT_TRUE(KyDecodeTXTRecord(nullptr, 5).empty());
}

TEST(KyTXTRecord, ReversesItemsOfReversedRecords)
{
    struct ReverseCase {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    const ReverseCase cases[] = {
        {"three items",
         std::string("\x01"
                     "C\x03"
                     "B=x\x04"
                     "A=12",
                     11),
         std::string("\x04"
                     "A=12\x03"
                     "B=x\x01"
                     "C",
                     11)},
        {"one item", std::string("\x03k=v", 4), std::string("\x03k=v", 4)},
        {"empty TXT", std::string("\x00", 1), std::string("\x00", 1)},
        {"nothing", std::string(), std::string()},
        {"malformed record is left as it came", std::string("\x03k=v\x09z", 6), std::string("\x03k=v\x09z", 6)},
    };
    for (const auto& c : cases) {
        const auto bytes = Bytes(c.bytes);
        EXPECT_EQ(KyReverseTXTItems(bytes.data(), bytes.size()), Bytes(c.expected)) << c.what;
    }
    // Duplicate keys received reversed decode as registered once put back.
    const auto reversed =
        Bytes(std::string("\x03"
                          "a=2\x03"
                          "a=1",
                          8));
    const auto ordered = KyReverseTXTItems(reversed.data(), reversed.size());
    EXPECT_EQ(KyDecodeTXTRecord(ordered.data(), ordered.size()), (KyTXTMap{{"a", "2"}}));
}

TEST(KyTXTRecord, BuildsItemsInKeyOrder)
{
    const KyTXTMap txt{{"RP", "4245"}, {"ORB", "7"}, {"Host_ID", ""}};
    EXPECT_EQ(KyBuildTXTRecord(txt), Bytes(std::string("\x08Host_ID=\x05ORB=7\x07RP=4245", 23)));
    EXPECT_TRUE(KyBuildTXTRecord({}).empty());
    const auto built = KyBuildTXTRecord(txt);
    EXPECT_EQ(KyDecodeTXTRecord(built.data(), built.size()), txt);
}

TEST(KyTXTRecord, SkipsItemsThatDoNotFitAndKeepsLaterShorterOnes)
{
    // Three items of 256 bytes fill 768; a fourth would reach the end of the
    // 1024-byte buffer and is skipped, the short "e" after it still fits.
    KyTXTMap txt;
    for (char key : std::string("abcd"))
        txt[std::string(1, key)] = std::string(253, 'v');
    txt.emplace("e", "1");
    const auto built = KyBuildTXTRecord(txt);
    const KyTXTMap decoded = KyDecodeTXTRecord(built.data(), built.size());
    EXPECT_EQ(decoded.count("a") + decoded.count("b") + decoded.count("c"), 3u);
    EXPECT_EQ(decoded.count("d"), 0u);
    EXPECT_EQ(decoded.at("e"), "1");
    EXPECT_LT(built.size(), kKyTXTRecordCapacity);

    // Exactly at the edge: the write position after an item must stay below
    // the end of the 1024-byte buffer.
    KyTXTMap edge{{"a", std::string(253, 'x')},
                  {"b", std::string(253, 'x')},
                  {"c", std::string(253, 'x')},
                  {"d", std::string(252, 'x')}};  // 256 * 3 + 255 = 1023 bytes
    EXPECT_EQ(KyBuildTXTRecord(edge).size(), 1023u);
    edge["d"] = std::string(253, 'x');  // 1024 bytes would reach the end
    EXPECT_EQ(KyBuildTXTRecord(edge).size(), 768u);
}

TEST(KyTXTRecord, SkipsItemsLongerThanALengthByte)
{
    const KyTXTMap txt{{"big", std::string(252, 'x')}, {"ok", "1"}};  // "big=" + 252 = 256 bytes
    const auto built = KyBuildTXTRecord(txt);
    EXPECT_EQ(KyDecodeTXTRecord(built.data(), built.size()), (KyTXTMap{{"ok", "1"}}));
    const KyTXTMap longest{{"big", std::string(251, 'x')}};  // exactly 255
    EXPECT_EQ(KyBuildTXTRecord(longest).size(), 256u);
}

}  // namespace
