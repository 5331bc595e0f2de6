// The wheel page offscreen: the wheels of the wheel-mode command, a function
// menu built from a tree of functions (sub-menus, separators, full names),
// the function chosen from it, a cancelled menu, and another wheel chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <vector>

#include "surfaceapp/settings/src/CCmdEditor_WheelCmdSubDlg.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

using WheelPage = CCmdEditor_WheelCmdSubDlg;

// Builds one node of the function tree. Without children it becomes a plain menu item, with
// children a sub-menu, and the text "---" makes a separator. text is the label in the menu; name
// goes into the mode, which is what SelectFunction matches a stored function by.
std::shared_ptr<WheelPage::Entry> WheelFunction(const char16_t* text, std::u16string name,
                                                WheelPage::EntryList children = {})
{
    auto entry = std::make_shared<WheelPage::Entry>();
    entry->text = text;
    entry->mode.function = CWheelMode::kApplicationFunction;
    entry->mode.name = std::move(name);
    entry->children = std::move(children);
    return entry;
}

// Jog: "Scrub", "---", "Zoom" > {"In", "Out"}, "Nudge"; shuttle: "Fast".
void WheelFunctions(int32_t wheelType, WheelPage::EntryList& entries)
{
    // Type 1 gets the shuttle's single function and any other type the jog list, so the labels in
    // the menu tell which wheel it was built for.
    if (wheelType == 1) {
        entries.push_back(WheelFunction(u"Fast", u"fast"));
        return;
    }
    entries.push_back(WheelFunction(u"Scrub", u"scrub"));
    entries.push_back(WheelFunction(u"---", u""));
    // The parent has an empty name because it only opens the sub-menu; its children carry the
    // functions that can be chosen.
    entries.push_back(
        WheelFunction(u"Zoom", u"", {WheelFunction(u"In", u"zoom in"), WheelFunction(u"Out", u"zoom out")}));
    entries.push_back(WheelFunction(u"Nudge", u"nudge"));
}

// What one call of the page's update callback passed, kept as plain values so that a test can
// count the calls and compare them.
struct WheelUpdate {
    QString function;  // empty without one
    uint32_t wheelType;
    bool store;
};

// Shows a real page over the function tree above and records its callbacks in calls_. The tests
// drive the page through its combos or its Select methods, then compare the combo's text with the
// recorded calls.
class WheelPageTest : public ::testing::Test {
protected:
    WheelPageTest()
        : page_(
              nullptr,
              [this](const std::shared_ptr<WheelPage::Entry>& entry, const CWheelModeWheelID& wheel, bool store) {
                  // The page passes a null entry when no function is chosen, as after a change of
                  // wheel; it is recorded as an empty string.
                  calls_.push_back(
                      {entry ? QString::fromStdU16String(entry->text) : QString(), wheel.wheelType, store});
              },
              &WheelFunctions)
    {
        page_.show();
        // Builds the jog menu up front, since the menu test reads FunctionMenu() without opening
        // the combo.
        page_.BuildFunctionMenu(0);
    }

    // Waits (bounded) for the function menu or one of its sub-menus to open.
    static QMenu* OpenPopup(const QMenu* other)
    {
        // 500 tries of 10 ms give up after about five seconds. qWait keeps events running between
        // tries, which lets the popup open.
        for (int tries = 0; tries < 500; ++tries) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // While a sub-menu is still opening, its parent remains the active popup. Passing the
            // parent as other keeps it from being taken for the sub-menu.
            if (menu != nullptr && menu != other)
                return menu;
            QTest::qWait(10);
        }
        return nullptr;
    }
    static QAction* ActionNamed(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // Opens the function combo; while the menu is up, `path` is followed
    // with the keyboard (an empty path presses Esc).
    void OpenFunctionsAndChoose(const std::vector<QString>& path)
    {
        // Queued before showPopup() because the tests check the result as soon as that returns, so
        // the steps have to run from the event loop of the open menu. path is captured by copy.
        QTimer::singleShot(0, [path] {
            QMenu* menu = OpenPopup(nullptr);
            if (menu == nullptr)
                return;
            if (path.empty()) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            for (size_t step = 0; step < path.size(); ++step) {
                QAction* action = ActionNamed(*menu, path[step]);
                if (action == nullptr) {
                    // An unknown label closes the menu, so the test fails on its own checks and is
                    // not left with an open popup.
                    menu->close();
                    return;
                }
                menu->setActiveAction(action);
                // The last label is triggered with Return, the earlier ones are opened with Right.
                // For {"Zoom", "Out"}, step 0 opens the sub-menu of Zoom and step 1 presses Return
                // on Out.
                if (step + 1 == path.size()) {
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
                QTest::keyClick(menu, Qt::Key_Right);
                QMenu* sub = OpenPopup(menu);
                if (sub == nullptr) {
                    menu->close();
                    return;
                }
                menu = sub;
            }
        });
        page_.FunctionCombo()->showPopup();
    }

    // Declared before page_ so that it exists when the page first calls back and outlives the
    // page.
    std::vector<WheelUpdate> calls_;
    WheelPage page_;
};

TEST_F(WheelPageTest, TheWheelsAreTheCommandsThreeInOrderWithJogSelectedAndLeftEditShown)
{
    QComboBox* wheels = page_.WheelCombo();
    ASSERT_EQ(wheels->count(), 3);
    EXPECT_EQ(wheels->itemText(0), "Jog");
    EXPECT_EQ(wheels->itemText(1), "Shuttle");
    EXPECT_EQ(wheels->itemText(2), "Jog");
    EXPECT_EQ(wheels->currentIndex(), 0);
    EXPECT_EQ(page_.SelectedWheel().surfaceType, 4U);
    EXPECT_EQ(page_.FunctionCombo()->currentText(), "Left Edit");
    // Items 0 and 2 both read "Jog", so only the wheel ID tells them apart: item 0 has surface
    // type 4, while this ID selects item 2.
    CWheelModeWheelID controlJog = CWheelModeWheelID::Make(1, 0, 0);
    page_.SelectWheel(controlJog);
    EXPECT_EQ(wheels->currentIndex(), 2);
    // An ID that matches none of the three wheels clears the selection instead of keeping the
    // previous one.
    page_.SelectWheel(CWheelModeWheelID::Make(9, 0, 0));
    EXPECT_EQ(wheels->currentIndex(), -1);
}

TEST_F(WheelPageTest, TheMenuHasSeparatorsAndSubMenusAndIdsCountEveryEntry)
{
    const QList<QAction*> top = page_.FunctionMenu()->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), "Scrub");
    // IDs start at 2 and run depth first: Scrub 2, separator 3, Zoom 4, In 5, Out 6, Nudge 7.
    EXPECT_EQ(top[0]->data().toInt(), 2);
    EXPECT_TRUE(top[1]->isSeparator());
    ASSERT_NE(top[2]->menu(), nullptr);
    EXPECT_EQ(top[2]->text(), "Zoom");
    const QList<QAction*> zoom = top[2]->menu()->actions();
    ASSERT_EQ(zoom.size(), 2);
    EXPECT_EQ(zoom[0]->data().toInt(), 5) << "the separator and the sub-menu took 3 and 4";
    EXPECT_EQ(zoom[1]->data().toInt(), 6);
    EXPECT_EQ(top[3]->data().toInt(), 7);
    EXPECT_EQ(page_.FullNameOf(5), "Zoom : In");
    EXPECT_EQ(page_.FullNameOf(7), "Nudge");
    EXPECT_EQ(page_.FullNameOf(3), "") << "a separator has no record";
}

TEST_F(WheelPageTest, AChosenFunctionIsStoredWithTheWheelAndACancelledMenuChangesNothing)
{
    OpenFunctionsAndChoose({"Zoom", "Out"});
    ASSERT_EQ(calls_.size(), 1U);
    EXPECT_EQ(calls_[0].function, "Out");
    EXPECT_EQ(calls_[0].wheelType, 0U);
    EXPECT_TRUE(calls_[0].store);
    // The combo holds just the chosen function, under its full name with the sub-menu in front.
    EXPECT_EQ(page_.FunctionCombo()->count(), 1);
    EXPECT_EQ(page_.FunctionCombo()->currentText(), "Zoom : Out");
    EXPECT_TRUE(page_.FunctionShown());
    EXPECT_TRUE(SaveWindowPicture(page_, "command_editor_wheel_page.png"));

    OpenFunctionsAndChoose({});
    EXPECT_EQ(calls_.size(), 1U) << "nothing stored";
    EXPECT_EQ(page_.FunctionCombo()->count(), 0) << "the combo stays empty";
}

TEST_F(WheelPageTest, AnotherWheelStoresNothingUntilAFunctionIsChosen)
{
    page_.WheelCombo()->setFocus();
    // Moves from the jog to the shuttle. The page reports the new wheel with no function and store
    // false, so the old wheel's function is not saved for the new one.
    QTest::keyClick(page_.WheelCombo(), Qt::Key_Down);
    ASSERT_EQ(calls_.size(), 1U);
    EXPECT_TRUE(calls_[0].function.isEmpty());
    EXPECT_EQ(calls_[0].wheelType, 1U);
    EXPECT_FALSE(calls_[0].store);
    EXPECT_EQ(page_.CurrentFunction(), nullptr);
    // "Fast" exists only in the shuttle's list, so finding it proves that the menu was rebuilt for
    // the new wheel.
    OpenFunctionsAndChoose({"Fast"});
    ASSERT_EQ(calls_.size(), 2U);
    EXPECT_EQ(calls_[1].function, "Fast");
    EXPECT_EQ(calls_[1].wheelType, 1U) << "the shuttle's functions for the shuttle";
    EXPECT_TRUE(calls_[1].store);
}

TEST_F(WheelPageTest, LoadingShowsTheMatchingFunctionWithoutStoring)
{
    // The entry has no text: the match is made on the mode's function and name, and "zoom in" is
    // found inside the sub-menu.
    WheelPage::Entry stored;
    stored.mode.function = CWheelMode::kApplicationFunction;
    stored.mode.name = u"zoom in";
    page_.SelectFunction(stored);
    EXPECT_TRUE(page_.FunctionShown());
    EXPECT_EQ(page_.FunctionCombo()->currentText(), "Zoom : In");
    ASSERT_EQ(calls_.size(), 1U);
    EXPECT_FALSE(calls_[0].store);

    stored.mode.name = u"not in the menu";
    // A name without a match makes no callback either; the count is still 1 at the end of the
    // test.
    page_.SelectFunction(stored);
    EXPECT_FALSE(page_.FunctionShown());
    EXPECT_EQ(page_.FunctionCombo()->currentText(), "Zoom : In") << "the combo keeps its text";

    // kNone, unlike a name that is not found, does clear the combo's selection.
    stored.mode.function = CWheelMode::kNone;
    page_.SelectFunction(stored);
    EXPECT_EQ(page_.FunctionCombo()->currentIndex(), -1);
    EXPECT_EQ(calls_.size(), 1U);
}

}  // namespace
