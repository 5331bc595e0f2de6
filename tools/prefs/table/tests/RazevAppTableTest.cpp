// The emulated-application table in a settings store of the test's own:
// which slots are entries, where a save puts them, the port groups.
#include "tools/prefs/table/RazevAppTable.h"

#include <gtest/gtest.h>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"

namespace {

using namespace RazevAppTable;

TEST(RazevAppTableTest, PortGroupsAreTheEightTextsAndNothingElse)
{
    // Group n covers ports 4n-3 to 4n, so group 8 starts at 29. The same pairs are checked in both
    // directions, which ties each text to one number.
    const std::vector<std::pair<int, std::string>> groups = {{1, "1-4"},   {2, "5-8"},   {3, "9-12"},  {4, "13-16"},
                                                             {5, "17-20"}, {6, "21-24"}, {7, "25-28"}, {8, "29-32"}};
    for (const auto& [group, text] : groups) {
        EXPECT_EQ(PortGroupText(group), text);
        EXPECT_EQ(PortGroupOf(text), group) << text;
    }
    EXPECT_EQ(FirstPortOfGroup(1), 1);
    EXPECT_EQ(FirstPortOfGroup(8), 29);
    EXPECT_EQ(SlotName(7), "RazevApps7");
    for (int group : {0, 9, -1})
        EXPECT_EQ(PortGroupText(group), "") << group;
    // The text must match exactly: blanks are not trimmed, a range of four that straddles groups
    // is refused, and the last text has an en dash where the table has a hyphen.
    for (const char* text : {"", "1-5", "33-36", " 1-4", "1-4 ", "0-3", "1–4"})
        EXPECT_FALSE(PortGroupOf(text).has_value()) << text;
}

TEST(RazevAppTableTest, OnlyCompleteSlotsLoadInSlotOrderAndASaveWritesThemFromSlotZero)
{
    KyTestSettingsHome home;
    // Writes straight to the registry because Save packs entries from slot 0 and could not leave
    // the gaps and half-filled slots this test needs.
    auto put = [](int slot, const RazevAppEntry& entry) {
        for (const auto& [name, text] : entry)
            ASSERT_EQ(CKyRegistry::AddStringEntry(SlotKey(slot), name, text), 0u);
    };
    put(0, MakeEntry("Editor", "HUI", "1-4"));
    // Slot 1 lacks its ports; slot 3 has them empty.
    put(1, {{kApplicationName, "Half"}, {kProtocol, "HUI"}});
    put(2, MakeEntry("Mixer", "MackieControl", "9-12"));
    put(3, MakeEntry("Empty", "HUI", ""));
    put(7, MakeEntry("Last", "HUI", "29-32"));
    const std::vector<RazevAppEntry> loaded = Load();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], MakeEntry("Editor", "HUI", "1-4"));
    EXPECT_EQ(loaded[1], MakeEntry("Mixer", "MackieControl", "9-12"));
    EXPECT_EQ(loaded[2], MakeEntry("Last", "HUI", "29-32"));

    DeleteStored();
    EXPECT_TRUE(Load().empty());
    // Load skips incomplete slots, so its empty result cannot show that slot 1 was cleared; the
    // raw value has to be read.
    EXPECT_EQ(CKyRegistry::FindStringEntry(SlotKey(1), kApplicationName), "") << "an incomplete slot stayed";
    ASSERT_TRUE(Save(loaded));
    // The gaps close on saving: Mixer moves from slot 2 to 1 and Last from slot 7 to 2.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(CKyRegistry::FindStringEntry(SlotKey(slot), kApplicationName),
                  Text(loaded[size_t(slot)], kApplicationName));
    EXPECT_EQ(CKyRegistry::FindStringEntry(SlotKey(7), kApplicationName), "");
    EXPECT_EQ(Load(), loaded);
}

}  // namespace
