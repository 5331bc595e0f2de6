// The stored unit order's keys: element names of the settings document for
// any identifier text, read back to the same text; a key no identifier
// gives reads as none.
#include "surfaceapp/app/src/SurfaceOrderKey.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CConfigFile.h"

namespace {

struct KeyCase {
    const char* id;
    const char16_t* key;
};

const KeyCase kKeyCases[] = {
    {"MAC:00-1A-2B-3C-4D-5E", u"MAC_003A00-1A-2B-3C-4D-5E"},
    {"001A2B3C4D5E", u"_-001A2B3C4D5E"},
    {"-x", u"_--x"},
    {"a_b c", u"a_005Fb_0020c"},
    {"", u""},
};

TEST(SurfaceOrderKeyTest, EveryIdentifierGivesAnElementNameThatReadsBack)
{
    KyTempFolder folder("order-key-");
    const std::string path = (folder.Path() / "Deravu.cfg").string();
    CConfigEntries stored;
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(SurfaceOrderKey(c.id), c.key);
        EXPECT_EQ(SurfaceIdOfOrderKey(c.key), c.id);
        if (c.id[0] != '\0')
            stored.emplace_back(SurfaceOrderKey(c.id), u"name");
    }
    // The document holds them and gives them back.
    CConfigFile file(path);
    file.ReplaceEntries(u"ORDR", stored);
    ASSERT_EQ(file.Save(), 0);
    CConfigFile again(path);
    ASSERT_EQ(again.Load(), 0);
    ASSERT_TRUE(again.LoadProblem().empty()) << again.LoadProblem();
    CConfigEntries read;
    ASSERT_EQ(again.FindEntry(u"ORDR", read), 0);
    EXPECT_EQ(read, stored);
}

TEST(SurfaceOrderKeyTest, KeysNoIdentifierGivesReadAsNone)
{
    for (const char16_t* key : {u"MAC_3A", u"MAC_00G1", u"a_", u"a b"})
        EXPECT_FALSE(SurfaceIdOfOrderKey(key).has_value());
}

}  // namespace
