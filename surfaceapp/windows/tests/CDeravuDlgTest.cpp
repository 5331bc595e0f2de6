// The main window on an offscreen screen: its title, tabs and menus, the
// close box that hides it, "Exit" through the soft-key question to the
// shut-down, a hide asked from another thread that happens on the window's
// own, and a picture of it (DeravuMainWindow.png in the test's folder).
// And the alert: empty buttons hidden, open while its callback says so.
#include "surfaceapp/windows/CDeravuDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/windows/CAlertDialog.h"
#include "surfaceapp/windows/tests/FakeDeravuCommands.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"

namespace {

// A separator becomes "-". Other texts are taken raw, so the ampersand that marks a shortcut
// letter stays, as in "&Debug".
std::vector<std::string> Texts(const QList<QAction*>& actions)
{
    std::vector<std::string> texts;
    for (const QAction* action : actions)
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

// Looks an action up by the command number stored as its data, so the search does not depend on
// the caption. Only the menu's own actions are searched, not those of submenus; null means there
// is no match.
QAction* FindAction(QMenu* menu, int32_t command)
{
    for (QAction* action : menu->actions()) {
        if (action->data().toInt() == command)
            return action;
    }
    return nullptr;
}

class DeravuDlgTest : public ::testing::Test {
protected:
    // The body runs after the members are initialised, so homePath_ is ready here. The destructor
    // body likewise unsets the variable before home_ is destroyed.
    DeravuDlgTest() { setenv("DODOREZE_HOME", homePath_.c_str(), 1); }
    ~DeravuDlgTest() override { unsetenv("DODOREZE_HOME"); }

    // A window as on a desktop with a notification area.
    std::unique_ptr<CDeravuDlg> MakeWindow()
    {
        CDeravuDlg::Options options;
        // Makes the close box hide the window; the test without a notification area covers the
        // opposite value.
        options.trayAvailable = true;
        return std::make_unique<CDeravuDlg>(commands_, options);
    }

    KyTempFolder home_{"deravu-window-"};
    // Computed from home_, which therefore has to stay declared above it.
    const std::string homePath_ = home_.Path().string();
    FakeDeravuCommands commands_;
};

TEST_F(DeravuDlgTest, TitleTabsAndMenus)
{
    const auto window = MakeWindow();
    EXPECT_EQ(window->windowTitle().toStdString(), "Deravu");
    std::vector<std::string> tabs;
    for (int i = 0; i < window->Tabs()->count(); ++i)
        tabs.push_back(window->Tabs()->tabText(i).toStdString());
    // A tab's position is also its page index: "Softkeys" is at 6, the number the next test
    // expects after ShowSoftKeysPage.
    EXPECT_EQ(tabs, (std::vector<std::string>{"Surfaces", "Workstations", "General", "Preferences", "Assign", "Layouts",
                                              "Softkeys"}));
    EXPECT_EQ(window->Pages()->count(), 7);
    EXPECT_EQ(Texts(window->MenuBar()->actions()), (std::vector<std::string>{"File", "Edit", "Help"}));
    EXPECT_EQ(Texts(window->TrayMenu()->actions()), (std::vector<std::string>{"Deravu Settings", "-", "Exit"}));

    CKyRegistry::AddStringEntry({"Deravu"}, "ShowDebugMenu", "1");
    // Built after the entry was written, so its menu bar has the debug menu that the first
    // window's lacked.
    const auto debugWindow = MakeWindow();
    EXPECT_EQ(Texts(debugWindow->MenuBar()->actions()), (std::vector<std::string>{"File", "Edit", "&Debug", "Help"}));
}

TEST_F(DeravuDlgTest, TabsSelectPagesAndTheApplicationSelectsTabs)
{
    const auto window = MakeWindow();
    EXPECT_EQ(window->Pages()->currentIndex(), 0);
    // A change of tab has to reach both the page stack and the presenter, so both are checked.
    // ShowSoftKeysPage below goes the other way and must move the tab as well.
    window->Tabs()->setCurrentIndex(3);
    EXPECT_EQ(window->Pages()->currentIndex(), 3);
    EXPECT_EQ(window->Presenter().VisiblePage(), 3);
    window->ShowSoftKeysPage();
    EXPECT_EQ(window->Tabs()->currentIndex(), 6);
    EXPECT_EQ(window->Pages()->currentIndex(), 6);
}

TEST_F(DeravuDlgTest, CloseHidesAndExitAsksThenShutsDown)
{
    const auto window = MakeWindow();
    window->show();
    // Without this the later checks for a hidden window could pass on one that was never shown.
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->isVisible(); }));
    // close() returns false when the close event is refused, yet the window is gone from the
    // screen: it was hidden instead.
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(commands_.calls.empty());

    // Shown again from the tray menu, then "Exit" from the File menu.
    FindAction(window->TrayMenu(), DeravuMenus::kShowSettings)->trigger();
    EXPECT_TRUE(window->isVisible());
    // "File" is the first entry of the menu bar.
    QMenu* file = window->MenuBar()->actions().front()->menu();
    FindAction(file, DeravuMenus::kExit)->trigger();
    // This time the close goes through, with the question and the shut-down both done by the time
    // trigger() returns.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(commands_.calls, (std::vector<std::string>{"prompt save", "shutdown"}));
}

TEST_F(DeravuDlgTest, AHideFromAnotherThreadHappensOnTheWindowsThread)
{
    const auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->isVisible(); }));
    // The join lets the call return while this thread runs no events, so the hide can only be
    // waiting in the queue. If ShowMainWindow waited for the window's thread, the join would never
    // end.
    std::thread([&] { window->ShowMainWindow(false); }).join();
    // Nothing changed before the window's thread ran its events.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(ProcessEventsUntil([&] { return !window->isVisible(); }));
}

TEST_F(DeravuDlgTest, WithoutANotificationAreaItShowsAndItsCloseBoxExits)
{
    CDeravuDlg::Options options;
    options.trayAvailable = false;
    CDeravuDlg window(commands_, options);
    // Nobody called show(): without a tray icon to open it from, the window shows itself when
    // built.
    EXPECT_TRUE(window.isVisible());
    // Accepted at the first try, without "Exit" before it.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(commands_.calls, (std::vector<std::string>{"prompt save", "shutdown"}));
}

TEST_F(DeravuDlgTest, Screenshot)
{
    CKyRegistry::AddStringEntry({"Deravu"}, "ShowDebugMenu", "1");
    const auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->isVisible(); }));
    const std::filesystem::path file = std::filesystem::current_path() / "DeravuMainWindow.png";
    // An ASSERT, because file_size throws when the file does not exist.
    ASSERT_TRUE(window->grab().save(QString::fromStdString(file.string())));
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

TEST(AlertDialogTest, EmptyButtonsAreHiddenAndTheCallbackKeepsItOpen)
{
    std::vector<int> pressed;
    std::atomic<bool> keepOpen{true};
    // The position in the list is the number that Button() takes and the callback receives. The
    // callback's answer decides whether the alert stays open after a click.
    CAlertDialog alert("Title", "Message", "", {"OK", "", ""}, [&](int button) {
        pressed.push_back(button);
        return keepOpen.load();
    });
    alert.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return alert.isVisible(); }));
    EXPECT_TRUE(alert.Button(0)->isVisible());
    EXPECT_FALSE(alert.Button(1)->isVisible());
    EXPECT_FALSE(alert.Button(2)->isVisible());

    alert.Button(0)->click();
    EXPECT_TRUE(alert.isVisible());
    keepOpen = false;
    alert.Button(0)->click();
    EXPECT_FALSE(alert.isVisible());
    EXPECT_EQ(alert.result(), 0);
    // Both clicks reached the callback, including the one that left the alert open.
    EXPECT_EQ(pressed, (std::vector<int>{0, 0}));
}

}  // namespace
