// The preferences page's decisions against a settings store of the test's
// own: groups for new entries, the column menus, the stored interface.
#include "LindrowPresenter.h"

#include <gtest/gtest.h>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"

namespace {

using RazevAppTable::MakeEntry;

// Positions are the selection numbers: 0 is eth0, 1 is wlan0, and 2, one past the adapters, stands
// for all interfaces.
const std::vector<LindrowAdapter> kAdapters = {{"eth0", "00-1A-2B-3C-4D-5E"}, {"wlan0", "00-1A-2B-3C-4D-5F"}};

TEST(LindrowPresenterTest, AddTakesTheLowestFreeGroupAndNothingOnceAllEightAreUsed)
{
    KyTestSettingsHome home;
    // Groups 1 and 3 are taken, so the first free one is group 2, "5-8", in the gap and not after
    // the last entry.
    ASSERT_TRUE(RazevAppTable::Save({MakeEntry("A", "HUI", "1-4"), MakeEntry("B", "MackieControl", "9-12")}));
    LindrowPresenter presenter(kAdapters);
    presenter.Load();
    ASSERT_TRUE(presenter.AddApplication("Editor"));
    EXPECT_EQ(presenter.Table().back(), MakeEntry("Editor", "HUI", "5-8"));
    EXPECT_TRUE(presenter.IsModified());
    // Five more entries take groups 4 to 8, which brings the table to eight rows.
    while (presenter.Table().size() < 8)
        ASSERT_TRUE(presenter.AddApplication("More"));
    EXPECT_FALSE(presenter.AddApplication("Ninth"));
    EXPECT_EQ(presenter.Table().size(), 8u);
    // An entry whose ports name no group frees none and takes none.
    presenter.SetPorts(0, "2-5");
    // Row 0 has given up group 1, so this becomes a ninth row: free groups set the limit, not the
    // number of rows.
    EXPECT_TRUE(presenter.AddApplication("Into group 1"));
    EXPECT_EQ(presenter.Table().back(), MakeEntry("Into group 1", "HUI", "1-4"));
}

TEST(LindrowPresenterTest, ThePortMenuGreysTheGroupsOthersUseAndChecksTheRowsOwn)
{
    KyTestSettingsHome home;
    ASSERT_TRUE(RazevAppTable::Save({MakeEntry("A", "HUI", "1-4"), MakeEntry("B", "Odd", "9-12")}));
    LindrowPresenter presenter(kAdapters);
    presenter.Load();
    const std::vector<LindrowMenuItem> ports = presenter.PortMenu(1);
    ASSERT_EQ(ports.size(), 8u);
    for (size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(ports[i].text);
        // Item 0 is A's group and item 2 is row 1's own. The own group is greyed as well as
        // checked, since choosing it would change nothing.
        EXPECT_EQ(ports[i].enabled, i != 0 && i != 2);
        EXPECT_EQ(ports[i].checked, i == 2);
    }
    // A protocol that is neither of the two checks neither.
    for (const LindrowMenuItem& item : presenter.ProtocolMenu(1))
        EXPECT_FALSE(item.checked) << item.text;
    EXPECT_TRUE(presenter.ProtocolMenu(0)[0].checked);
    presenter.SetProtocol(1, "MackieControl");
    EXPECT_TRUE(presenter.ProtocolMenu(1)[1].checked);
    EXPECT_FALSE(presenter.Delete(std::nullopt));
    // Row 2 is one past the end of the two rows. Both refused calls leave the table as it was, so
    // row 0 is still A for the next one.
    EXPECT_FALSE(presenter.Delete(2));
    EXPECT_TRUE(presenter.Delete(0));
    EXPECT_EQ(presenter.Table(), (std::vector<RazevAppEntry>{MakeEntry("B", "MackieControl", "9-12")}));
}

TEST(LindrowPresenterTest, TheStoredInterfaceIsTheAdapterOfItsMacOrAllInterfaces)
{
    struct Case {
        const char* stored;
        int selection;
    };
    // A stored address that matches no adapter is treated like a missing one and selects all
    // interfaces.
    for (const Case& c : {Case{"", 2}, Case{"00-1A-2B-3C-4D-5F", 1}, Case{"00-00-00-00-00-01", 2}}) {
        SCOPED_TRACE(c.stored);
        // A store for each case keeps one case's address from reaching the next.
        KyTestSettingsHome home;
        // A case without text leaves the value unwritten instead of storing an empty one.
        if (*c.stored != '\0') {
            ASSERT_EQ(CKyRegistry::AddStringEntry({"Discovery"}, "MulticastInterface", c.stored), 0u);
        }
        LindrowPresenter presenter(kAdapters);
        presenter.Load();
        EXPECT_EQ(presenter.SavedSelection(), c.selection);
        EXPECT_EQ(presenter.InterfaceItems(), (std::vector<std::string>{"eth0", "wlan0", "Use all interfaces"}));
    }
    KyTestSettingsHome home;
    LindrowPresenter presenter(kAdapters);
    presenter.Load();
    // The table is untouched, so the difference comes from the interface alone: 0 is asked about
    // while 2 is the saved selection.
    EXPECT_TRUE(presenter.HasChanges(0));
    presenter.SaveNetworkInterface(0);
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Discovery"}, "MulticastInterface"), "00-1A-2B-3C-4D-5E");
    // Saving also moves the selection that HasChanges compares with, so no new Load is needed.
    EXPECT_FALSE(presenter.HasChanges(0));
    presenter.SaveNetworkInterface(2);
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Discovery"}, "MulticastInterface"), "");
}

}  // namespace
