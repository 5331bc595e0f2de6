#include "platform/KyGuid.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/KyUniqueId.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <string>

TEST(KyGuid, TextRoundTripKeepsEveryByte)
{
    KyGuidBytes bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(0x0F + i * 17);
    const std::u16string text = KyGuidToText(bytes);
    EXPECT_EQ(text, u"0f203142-5364-7586-97a8-b9cadbecfd0e");
    KyGuidBytes back{};
    ASSERT_TRUE(KyGuidFromText(text, back));
    EXPECT_EQ(back, bytes);

    std::u16string upper = text;
    for (auto& c : upper)
        if (c >= u'a' && c <= u'f')
            c = static_cast<char16_t>(c - u'a' + u'A');
    ASSERT_TRUE(KyGuidFromText(upper, back));
    EXPECT_EQ(back, bytes);
}

TEST(KyGuid, MalformedTextIsRefusedAndLeavesTheBytes)
{
    const KyGuidBytes before{1, 2, 3};
    for (const char16_t* bad : {u"", u"0f203142-5364-7586-97a8-b9cadbecfd0", u"0f203142-5364-7586-97a8-b9cadbecfd0e0",
                                u"0f203142+5364-7586-97a8-b9cadbecfd0e", u"0f203142-5364-7586-97a8-b9cadbecfd0g",
                                u"{f203142-5364-7586-97a8-b9cadbecfd0}"}) {
        KyGuidBytes bytes = before;
        EXPECT_FALSE(KyGuidFromText(bad, bytes)) << KyNarrowString(bad);
        EXPECT_EQ(bytes, before);
    }
}

TEST(KyGuid, NewGuidStringsAreVersion4AndDistinct)
{
    std::set<std::u16string> seen;
    for (int i = 0; i < 200; ++i) {
        std::u16string text;
        KyMakeGuidString(text);
        ASSERT_EQ(text.size(), 36u) << KyNarrowString(text);
        KyGuidBytes bytes{};
        ASSERT_TRUE(KyGuidFromText(text, bytes));
        EXPECT_EQ(bytes[6] >> 4, 4);
        EXPECT_EQ(bytes[8] & 0xC0, 0x80);
        EXPECT_TRUE(seen.insert(text).second);
    }
}

TEST(KyGuid, FailingGeneratorLeavesNotReallyUnique)
{
    std::u16string text = u"previous";
    KyMakeGuidString(text, [](KyGuidBytes&) { return false; });
    EXPECT_EQ(text, u"NOT_REALLY_UNIQUE");
    KyMakeGuidString(text, nullptr);
    EXPECT_EQ(text, u"NOT_REALLY_UNIQUE");
}

TEST(KyUniqueId, ZeroBecomesOne)
{
    // For any seed, the machine part that cancels r makes the sum 0.
    for (uint32_t seed : {0u, 1u, 123456789u, 0xFFFFFFFFu}) {
        const uint32_t r = KyUniqueIdFromSeed(seed, 0);
        ASSERT_NE(r, 0u);
        EXPECT_EQ(KyUniqueIdFromSeed(seed, 0u - r), 1u) << seed;
        EXPECT_EQ(KyUniqueIdFromSeed(seed, 5), r + 5) << seed;
    }
    // The generator's two 15-bit numbers: r never has bits 15 or 31 set.
    EXPECT_EQ(KyUniqueIdFromSeed(42, 0) & 0x80008000u, 0u);
}

TEST(KyUniqueId, IdsOfOneProcessAreNonZeroAndNeverRepeat)
{
    // Many calls fall into one second and so start from one seed.
    std::set<uint32_t> ids;
    for (int i = 0; i < 500; ++i) {
        const uint32_t id = KyMakeUniqueId();
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(ids.insert(id).second) << "repeated id " << id;
    }
}

TEST(KyUniqueId, MacWordIsTheFirstAdaptersAddressLittleEndian)
{
    const KyMacAddress mac = KyGetFirstMacAddress();
    const uint32_t word = KyFirstMacWord();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((word >> (8 * i)) & 0xFF, mac[static_cast<size_t>(i)]) << i;
}
