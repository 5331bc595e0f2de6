// The main window's decisions without a screen: the page shown, the tray
// icon asked only for a change, closing that hides until "Exit", the
// soft-key question before the shut-down, the menus with and without the
// debug setting, and where each command goes.
#include "surfaceapp/windows/CDeravuDlgPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/windows/CDeravuMenus.h"
#include "surfaceapp/windows/tests/FakeDeravuCommands.h"

namespace {

using namespace DeravuMenus;

// Writes each request of the presenter down as one line of text, so a test can compare what was
// asked and in which order. trayWorks is the answer NotifyTray gives; the request is recorded
// whether it succeeds or not.
class RecordingView : public CDeravuDlgView {
public:
    void ShowPage(int32_t index, bool shown) override
    {
        calls.push_back((shown ? "show page " : "hide page ") + std::to_string(index));
    }
    void SetTabSelection(int32_t index) override { calls.push_back("tab " + std::to_string(index)); }
    void ShowWindow(bool shown) override { calls.push_back(shown ? "show window" : "hide window"); }
    bool NotifyTray(int32_t action, int32_t iconId, const std::string& tip) override
    {
        calls.push_back("tray " + std::to_string(action) + " " + std::to_string(iconId) + " " + tip);
        return trayWorks;
    }
    void CloseWindow() override { calls.push_back("close"); }

    // The calls since the last look.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    bool trayWorks = true;
    std::vector<std::string> calls;
};

class DeravuDlgPresenterTest : public ::testing::Test {
protected:
    RecordingView view_;
    FakeDeravuCommands commands_;
    // Declared after the view and the commands it is built from, so they exist before it and are
    // destroyed after it.
    CDeravuDlgPresenter presenter_{view_, commands_};
};

TEST_F(DeravuDlgPresenterTest, InitShowsTheFirstPageAndAddsTheTrayIcon)
{
    presenter_.Init();
    const std::vector<std::string> calls = view_.Take();
    // Only the tail is compared: the hide of page 6, the show of page 0, the tab and the tray
    // request at positions 5 to 8. The size has to be an ASSERT, since indexing a shorter vector
    // would be undefined.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[5], "hide page 6");
    EXPECT_EQ(calls[6], "show page 0");
    EXPECT_EQ(calls[7], "tab 0");
    EXPECT_EQ(calls[8], std::string("tray 0 162 ") + kTrayTooltip);
    EXPECT_EQ(presenter_.VisiblePage(), 0);
    EXPECT_EQ(presenter_.CurrentTrayIcon(), CDeravuDlgPresenter::kTrayIcon);
}

TEST_F(DeravuDlgPresenterTest, SelectingThePageShownOrNoPageChangesNothing)
{
    presenter_.Init();
    view_.Take();
    // Page 0 is already shown, and -1 and 7 lie just outside the pages 0 to 6.
    for (const int32_t index : {0, -1, 7})
        EXPECT_FALSE(presenter_.SelectPage(index)) << index;
    EXPECT_TRUE(view_.Take().empty());

    EXPECT_TRUE(presenter_.SelectPage(3));
    // The old page is hidden before the new one is shown. No "tab 3" is expected, because
    // SelectPage leaves the tab selection alone.
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"hide page 0", "show page 3"}));
    // From outside the window the tab follows.
    EXPECT_TRUE(presenter_.ShowSoftKeysPage());
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"hide page 3", "show page 6", "tab 6"}));
    EXPECT_FALSE(presenter_.ShowSoftKeysPage());
    EXPECT_TRUE(presenter_.ShowGeneralPage());
    EXPECT_TRUE(presenter_.ShowAssignPage());
    EXPECT_EQ(presenter_.VisiblePage(), kAssignPage);
}

TEST_F(DeravuDlgPresenterTest, TheTrayIsAskedOnlyForAChange)
{
    presenter_.Init();
    view_.Take();
    // Init already put kTrayIcon up, so this succeeds without a request to the view.
    EXPECT_TRUE(presenter_.SetTrayIcon(CDeravuDlgPresenter::kTrayModify, CDeravuDlgPresenter::kTrayIcon, ""));
    EXPECT_TRUE(view_.Take().empty());
    EXPECT_TRUE(presenter_.SetTrayIcon(CDeravuDlgPresenter::kTrayModify, CDeravuDlgPresenter::kTrayIconActive, ""));
    // The line reads action 1 (modify), icon 163 (active) and an empty tip, which leaves the space
    // at the end.
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"tray 1 163 "}));
    // A failed change keeps the icon shown before.
    view_.trayWorks = false;
    EXPECT_FALSE(presenter_.SetTrayIcon(CDeravuDlgPresenter::kTrayModify, CDeravuDlgPresenter::kTrayIcon, ""));
    EXPECT_EQ(presenter_.CurrentTrayIcon(), CDeravuDlgPresenter::kTrayIconActive);
    view_.trayWorks = true;
    // Removing always asks, even for the icon shown.
    EXPECT_TRUE(presenter_.SetTrayIcon(CDeravuDlgPresenter::kTrayDelete, CDeravuDlgPresenter::kTrayIconActive, ""));
    EXPECT_EQ(presenter_.CurrentTrayIcon(), CDeravuDlgPresenter::kNoTrayIcon);
}

TEST_F(DeravuDlgPresenterTest, WithoutATrayTheIconStaysNone)
{
    // Must be set before Init, because that is where the icon is added.
    view_.trayWorks = false;
    presenter_.Init();
    EXPECT_EQ(presenter_.CurrentTrayIcon(), CDeravuDlgPresenter::kNoTrayIcon);
}

TEST_F(DeravuDlgPresenterTest, CloseHidesUntilExitThenOffersTheChangesAndShutsDown)
{
    presenter_.Init();
    view_.Take();
    // Before "Exit" the presenter hides the window itself and the application hears nothing.
    EXPECT_EQ(presenter_.OnClose(), CDeravuDlgPresenter::CloseAction::Hide);
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"hide window"}));
    EXPECT_TRUE(commands_.calls.empty());

    // The command only marks the presenter as exiting and asks the view to close. A real window
    // would answer with a close event; the recording view does not, so the test calls OnClose
    // itself.
    presenter_.OnCommand(kExit);
    EXPECT_TRUE(presenter_.IsExiting());
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"close"}));
    EXPECT_EQ(presenter_.OnClose(), CDeravuDlgPresenter::CloseAction::Close);
    // Action 2 removes icon 162, the one Init added.
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"tray 2 162 "}));
    // The order matters: the question about saving comes before the shut-down.
    EXPECT_EQ(commands_.calls, (std::vector<std::string>{"prompt save", "shutdown"}));
}

TEST_F(DeravuDlgPresenterTest, WithoutANotificationAreaTheCloseBoxExits)
{
    // Neither Init nor kExit comes first: this setting alone turns the first OnClose from Hide
    // into Close.
    presenter_.SetCloseExits(true);
    EXPECT_EQ(presenter_.OnClose(), CDeravuDlgPresenter::CloseAction::Close);
    EXPECT_EQ(commands_.calls, (std::vector<std::string>{"prompt save", "shutdown"}));
}

TEST_F(DeravuDlgPresenterTest, CommandsReachTheApplication)
{
    // Pairs a command with the single call it must cause. The registration and download commands
    // share one support page call, and the list is cleared before each row so that earlier calls
    // don't count.
    const std::pair<int32_t, const char*> rows[] = {
        {kAbout, "about"},
        {kRegistrationPage, "support page"},
        {kDownloadPage, "support page"},
        {kReloadAppSet, "reload"},
        {kToggleRenderWindows, "render windows"},
        {kDumpHierarchy, "dump"},
        {kDumpHierarchyRaw, "dump raw"},
        {kTestControls, "test controls"},
        {kToggleBatchedMeter, "batched meters"},
    };
    for (const auto& [command, expected] : rows) {
        commands_.calls.clear();
        presenter_.OnCommand(command);
        EXPECT_EQ(commands_.calls, (std::vector<std::string>{expected})) << command;
    }
    commands_.calls.clear();
    // The casts give the braced list one element type, which the range-for needs to deduce it.
    // These four commands are accepted but reach neither the application nor the view.
    for (const int32_t command : {int32_t(kUpdateRemoteLcd), int32_t(kCut), int32_t(kCopy), int32_t(kPaste)})
        presenter_.OnCommand(command);
    EXPECT_TRUE(commands_.calls.empty());
    // The view's record has not been taken since the test began, so this also proves that the
    // commands in the table left the window alone.
    EXPECT_TRUE(view_.Take().empty());
    presenter_.OnCommand(kShowSettings);
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"show window"}));
}

std::vector<std::string> Titles(const std::vector<Menu>& menus)
{
    std::vector<std::string> titles;
    for (const Menu& menu : menus)
        titles.push_back(menu.title);
    return titles;
}

TEST(DeravuMenusTest, TheDebugMenuFollowsTheSetting)
{
    KyTempFolder home("deravu-menus-");
    const std::string homePath = home.Path().string();
    // Declared after the folder and the path string, so both outlive it.
    ScopedEnvironment env("DODOREZE_HOME", homePath.c_str());
    struct Row {
        const char* value;  // null: absent
        bool debug;
    };
    // The absent row has to come first, since nothing removes the entry once a later row has added
    // it. "12" counts as on and "x" as off, so the value is not simply compared with "1" or
    // checked for presence.
    for (const Row row : {Row{nullptr, false}, Row{"0", false}, Row{"1", true}, Row{"12", true}, Row{"x", false}}) {
        if (row.value != nullptr)
            CKyRegistry::AddStringEntry({"Deravu"}, "ShowDebugMenu", row.value);
        EXPECT_EQ(IsDebugMenuEnabled(), row.debug) << (row.value ? row.value : "absent");
        EXPECT_EQ(Titles(MainMenus(IsDebugMenuEnabled())),
                  row.debug ? (std::vector<std::string>{"File", "Edit", "&Debug", "Help"})
                            : (std::vector<std::string>{"File", "Edit", "Help"}));
    }
    const Menu tray = TrayMenu();
    // Stops the test here if the count is wrong, as the lines below index the items.
    ASSERT_EQ(tray.items.size(), 3u);
    EXPECT_EQ(tray.items[0].text, "Deravu Settings");
    EXPECT_EQ(tray.items[1].command, kSeparator);
    EXPECT_EQ(tray.items[2].text, "Exit");
    EXPECT_EQ(tray.items[2].command, kExit);
}

}  // namespace
