// The "Assign" page offscreen in the real main window over a list of units
// in use, without a node: a row per strip labelled by its unit's name text,
// every strip automatic, the lock boxes enabled by the unit types present,
// and the window brought up on the page at a strip's row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <cstring>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/settings/CTabDialogAssign.h"
#include "surfaceapp/settings/presenters/tests/SettingsTestUnit.h"
#include "surfaceapp/windows/CDeravuDlg.h"
#include "surfaceapp/windows/tests/FakeDeravuCommands.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"

namespace {

// The type that enables the monitor box; a unit of kMixUnit alone enables just the first two
// boxes.
constexpr uint32_t kControlUnit = 1;
constexpr uint32_t kMixUnit = 2;

// Builds the real window with the Assign page as its one custom tab. Tests add units to list_,
// show the page, and read the rows and boxes back from the widgets.
class TabDialogAssignTest : public ::testing::Test {
protected:
    TabDialogAssignTest()
    {
        setenv("DODOREZE_HOME", home_.Path().string().c_str(), 1);
        list_.SetRenumberOnChange(true);
        CDeravuDlg::Options options;
        options.trayAvailable = true;
        // The window calls this to create its tabs, and nullptr leaves the other tabs to the
        // window. The page belongs to its Qt parent; page_ merely remembers it and is null until
        // the factory has run.
        options.tabFactory = [this](int32_t index, QWidget* parent) -> QWidget* {
            if (index != DeravuMenus::kAssignPage)
                return nullptr;
            page_ = new CTabDialogAssign([this] { return &list_; }, parent);
            return page_;
        };
        window_ = std::make_unique<CDeravuDlg>(commands_, options);
    }
    ~TabDialogAssignTest() override
    {
        // Reset by hand because the members would otherwise be destroyed after this body, with the
        // variable already unset while the window still lived.
        window_.reset();
        unsetenv("DODOREZE_HOME");
    }
    // A unit whose name text (its persistent store) is `text`.
    std::shared_ptr<SettingsTestUnit> AddUnit(const std::string& text, uint8_t tail, uint32_t type, int32_t strips)
    {
        auto unit = MakeTestUnit("ZI Ziv Sim", tail, type, strips);
        // The reply is passed with its terminating zero, hence size + 1: "Desk" is sent as 5
        // bytes. The units share one device name, so the label in a row can only come from this
        // text.
        unit->ProcessPersistentStoreReply(reinterpret_cast<const uint8_t*>(text.c_str()), int32_t(text.size() + 1));
        list_.Add(unit);
        list_.Changed();
        return unit;
    }
    void ShowPage()
    {
        window_->show();
        window_->ShowAssignPage();
        QApplication::processEvents();
    }
    // topLevelItem gives null for a row that does not exist, so check the row count before calling
    // this.
    QString Cell(int row, int column) { return page_->StripList()->topLevelItem(row)->text(column); }

    KyTempFolder home_{"deravu-assign-"};
    FakeDeravuCommands commands_;
    QV2SurfaceList list_;
    CTabDialogAssign* page_ = nullptr;
    std::unique_ptr<CDeravuDlg> window_;
};

TEST_F(TabDialogAssignTest, EachStripIsARowLabelledByItsUnitsNameTextAndAutomaticWithoutANode)
{
    // A name in closed parentheses becomes the label, so "Desk (Left)" gives "Left". With the
    // parenthesis left open or nothing inside, the whole text is used.
    AddUnit("Desk (Left)", 1, kMixUnit, 8);
    AddUnit("Desk (", 2, kMixUnit, 8);
    AddUnit("Desk ()", 3, kControlUnit, 4);
    ShowPage();
    ASSERT_NE(page_, nullptr);
    // 8 + 8 + 4 strips: rows 0 to 7, 8 to 15 and 16 to 19. The cases below take the first and last
    // row of each unit, where a wrong offset would show.
    ASSERT_EQ(page_->StripList()->topLevelItemCount(), 20);
    const struct {
        int row;
        const char* label;
    } cases[] = {{0, "Left"}, {7, "Left"}, {8, "Desk ("}, {15, "Desk ("}, {16, "Desk ()"}, {19, "Desk ()"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Cell(c.row, 1), c.label) << c.row;
        EXPECT_EQ(Cell(c.row, 2), "<auto assigned>") << c.row;
    }
    EXPECT_EQ(page_->Header()->text(), " on ") << "no node: no application";
}

TEST_F(TabDialogAssignTest, TheLockBoxesNeedAUnitAndTheMonitorBoxAControlUnit)
{
    ShowPage();
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(page_->LockBox(row)->isEnabled()) << row;
        EXPECT_EQ(page_->LockText(row)->text(), "(not locked)");
    }
    EXPECT_EQ(page_->LockBox(0)->text(), "Entire Surface");
    EXPECT_EQ(page_->LockBox(1)->text(), "Transport");
    EXPECT_EQ(page_->LockBox(2)->text(), "Monitor and Control Room");

    AddUnit("Desk", 1, kMixUnit, 8);
    // Leaving for another page and returning shows the page anew, so that it is checked against
    // the changed list.
    window_->ShowGeneralPage();
    ShowPage();
    EXPECT_TRUE(page_->LockBox(0)->isEnabled());
    EXPECT_TRUE(page_->LockBox(1)->isEnabled());
    EXPECT_FALSE(page_->LockBox(2)->isEnabled());

    AddUnit("Screen", 2, kControlUnit, 4);
    window_->ShowGeneralPage();
    ShowPage();
    EXPECT_TRUE(page_->LockBox(2)->isEnabled());
}

TEST_F(TabDialogAssignTest, TheWindowComesUpOnThePageWithTheStripsRowSelected)
{
    AddUnit("Desk", 1, kMixUnit, 8);
    AddUnit("Wing", 2, kMixUnit, 8);
    window_->show();
    window_->ShowGeneralPage();
    // Two units of 8 strips fill rows 0 to 15. Row 12 lies 4 past the start of the second unit at
    // row 8, hence the label "Wing".
    window_->ShowAssignPage(12);
    QApplication::processEvents();
    EXPECT_EQ(window_->Tabs()->currentIndex(), DeravuMenus::kAssignPage);
    EXPECT_EQ(window_->Pages()->currentWidget(), page_);
    QTreeWidget* list = page_->StripList();
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->indexOfTopLevelItem(list->selectedItems().front()), 12);
    EXPECT_EQ(Cell(12, 1), "Wing");
    EXPECT_TRUE(list->hasFocus());

    // Already showing: only the row changes; a row the list has not changes
    // nothing.
    window_->ShowAssignPage(3);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->indexOfTopLevelItem(list->selectedItems().front()), 3);
    // 16 is one past the last row, -1 is before the first and 1000 is far outside; the selection
    // stays on row 3 for all of them.
    for (const int32_t row : {16, -1, 1000})
        window_->ShowAssignPage(row);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->indexOfTopLevelItem(list->selectedItems().front()), 3);
}

}  // namespace
