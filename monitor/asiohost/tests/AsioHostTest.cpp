/*
 * Checks the driver list and the host calls against a settings store in a temporary folder, and
 * the sample widths against a plain table. The fixture sets DODOREZE_HOME to that folder before a
 * test, and afterwards drops the current driver and the variable, because both belong to the
 * process and would otherwise reach the next test. The loads tried here are ones that must fail.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "monitor/asiohost/AsioDriverList.h"
#include "monitor/asiohost/AsioHost.h"
#include "platform/KySettingsStore.h"
#include "platform/tests/KyTempFolder.h"

namespace {

class AsioHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(home_.Path().empty());
        setenv("DODOREZE_HOME", home_.Path().c_str(), 1);
    }
    void TearDown() override
    {
        removeCurrentDriver();
        unsetenv("DODOREZE_HOME");
    }

private:
    KyTempFolder home_{"asio-host-"};
};

TEST_F(AsioHost, TheListHoldsTheEntriesThatNameALibraryAndAFactory)
{
    // The extra value is written before Register, to show that registering over an existing key
    // leaves it there.
    ASSERT_TRUE(KySettingsStore::Current().Update([](KySettingsData& data) {
        data.CreateKey(KySettingsRoot::LocalMachine, "SOFTWARE\\ASIO\\Full")["Own"] = {true, "kept"};
        return true;
    }));
    ASSERT_TRUE(AsioDriverList::Register({"Full", "A driver", "{1}", "/lib/full.so", "Make"}));
    ASSERT_TRUE(KySettingsStore::Current().Update([](KySettingsData& data) {
        const KySettingsValues* full = data.FindKey(KySettingsRoot::LocalMachine, "SOFTWARE\\ASIO\\Full");
        EXPECT_TRUE(full != nullptr && full->count("Own") == 1) << "the driver's own value went";
        // Each of these two keys has just one of the two values Current() requires, so neither is
        // listed.
        data.CreateKey(KySettingsRoot::LocalMachine, "SOFTWARE\\ASIO\\No library")["Factory"] = {true, "Make"};
        data.CreateKey(KySettingsRoot::LocalMachine, "SOFTWARE\\ASIO\\No factory")["Library"] = {true, "/x.so"};
        data.CreateKey(KySettingsRoot::CurrentUser, "SOFTWARE\\ASIO\\User")["Library"] = {true, "/x.so"};
        return true;
    }));
    const AsioDriverList list = AsioDriverList::Current();
    ASSERT_EQ(list.Entries().size(), 1u);
    const AsioDriverEntry* entry = list.Find("FULL");
    ASSERT_NE(entry, nullptr);
    // The same entry is reached by its description, again with the case ignored.
    EXPECT_EQ(list.Find("a driver"), entry);
    // Only a whole name or description matches, not the start of "A driver".
    EXPECT_EQ(list.Find("A"), nullptr);
    EXPECT_EQ(entry->description, "A driver");
    EXPECT_EQ(entry->classId, "{1}");
    EXPECT_EQ(entry->library, "/lib/full.so");
    EXPECT_EQ(entry->factory, "Make");
    EXPECT_FALSE(AsioDriverList::Register({"Bad\\name", "", "", "/x.so", "Make"}));
    EXPECT_TRUE(AsioDriverList::Unregister("full"));
    EXPECT_TRUE(AsioDriverList::Current().Entries().empty());
    EXPECT_FALSE(AsioDriverList::Unregister("full"));
}

TEST_F(AsioHost, WithoutADriverEveryCallSaysNotPresent)
{
    // Three loads fail at different steps: "Missing" is listed but its library cannot be opened,
    // "Unlisted" is not found, and null is refused before the list is read.
    ASSERT_TRUE(AsioDriverList::Register({"Missing", "", "{1}", "/nonexistent/libnone.so", "Make"}));
    EXPECT_FALSE(loadAsioDriver("Missing"));
    EXPECT_FALSE(loadAsioDriver("Unlisted"));
    EXPECT_FALSE(loadAsioDriver(nullptr));
    EXPECT_EQ(currentAsioDriver(), nullptr);
    ASIODriverInfo info{};
    EXPECT_EQ(ASIOInit(&info), ASE_NotPresent);
    EXPECT_STRNE(info.errorMessage, "");
    int32_t a = 0;
    int32_t b = 0;
    EXPECT_EQ(ASIOGetChannels(&a, &b), ASE_NotPresent);
    EXPECT_EQ(ASIOStart(), ASE_NotPresent);
    ASIOChannelInfo channel{};
    EXPECT_EQ(ASIOGetChannelInfo(&channel), ASE_NotPresent);
    EXPECT_EQ(ASIODisposeBuffers(), ASE_NotPresent);
    // Exit succeeds even with nothing loaded.
    EXPECT_EQ(ASIOExit(), ASE_OK);
}

TEST(AsioSampleBytes, EachCarriedTypeHasItsWidth)
{
    const struct {
        int32_t type;
        // 20 and 28 lie just past the two runs of known types, 16 to 19 and 24 to 27, so they must
        // give 0.
        int32_t bytes;
    } cases[] = {{16, 2}, {17, 3}, {18, 4}, {19, 4}, {24, 4}, {27, 4}, {20, 0}, {28, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AsioSampleBytes(c.type), c.bytes) << c.type;
}

}  // namespace
