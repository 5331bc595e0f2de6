// Deravu's windows over the production commands, on the Qt main loop: the
// main window published to the nodes (shown and hidden from the worker
// thread later on the user-interface thread), the batched meter toggle, and
// "Exit" ending the loop with code 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <thread>

#include "surfaceapp/app/CAppManagerHeadless.h"
#include "surfaceapp/app/CRemoteInjectionIndicator.h"
#include "surfaceapp/desktop/CDeravuDesktop.h"
#include "surfaceapp/desktop/CQtMainLoop.h"
#include "surfaceapp/hardware/meters/CBatchMeterWindow.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/windows/CDeravuMenus.h"
#include "surfaceapp/windows/tests/QtEventWait.h"

namespace {

class CDeravuDesktopTest : public ::testing::Test {
protected:
    static CDeravuDlg::Options NoTray()
    {
        CDeravuDlg::Options options;
        options.trayAvailable = false;
        options.asker = [](const std::string&) { return false; };
        return options;
    }

    // Before the loop, which makes the QApplication.
    bool offscreen_ = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    int argc_ = 1;
    char name_[16] = "desktop_tests";
    char* argv_[2] = {name_, nullptr};
    CQtMainLoop loop_{argc_, argv_};
    CAppManagerHeadless manager_{loop_, CAppComponents{}};
};

TEST_F(CDeravuDesktopTest, WorkerShowsAndHidesTheWindowLaterOnTheUserInterfaceThread)
{
    CDeravuDesktop desktop(manager_, loop_, NoTray());
    CDeravuDlg& window = desktop.Window();
    ASSERT_TRUE(window.isVisible());

    std::thread([] { ShowMainWindow(false); }).join();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ProcessEventsUntil([&] { return !window.isVisible(); }));

    std::thread([] { ShowMainWindow(true); }).join();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(ProcessEventsUntil([&] { return window.isVisible(); }));
    // Shown from outside, it opens on the "General" page.
    EXPECT_EQ(window.Presenter().VisiblePage(), DeravuMenus::kGeneralPage);

    std::thread([] { ShowAssignPage(12); }).join();
    EXPECT_TRUE(ProcessEventsUntil([&] { return window.Presenter().VisiblePage() == DeravuMenus::kAssignPage; }));
}

TEST_F(CDeravuDesktopTest, WindowIsWithdrawnFromTheNodesWithTheDesktop)
{
    {
        CDeravuDesktop desktop(manager_, loop_, NoTray());
    }
    // Nothing is published: nothing is called, nothing queued.
    ShowMainWindow(true);
    ShowAssignPage(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(CDeravuDesktopTest, MeterToggleOpensTheMeterWindowOnceAndShowsAndHidesIt)
{
    CDeravuDesktop desktop(manager_, loop_, NoTray());
    EXPECT_EQ(desktop.Commands().BatchMeterWindow(), nullptr);
    desktop.Window().Presenter().OnCommand(DeravuMenus::kToggleBatchedMeter);
    CBatchMeterWindow* meters = desktop.Commands().BatchMeterWindow();
    ASSERT_NE(meters, nullptr);
    EXPECT_TRUE(meters->IsCreated());
    EXPECT_TRUE(meters->IsShown());
    EXPECT_TRUE(meters->IsVisible());
    EXPECT_TRUE(meters->IsUpdating());

    desktop.Window().Presenter().OnCommand(DeravuMenus::kToggleBatchedMeter);
    EXPECT_EQ(desktop.Commands().BatchMeterWindow(), meters);
    EXPECT_FALSE(meters->IsShown());
    EXPECT_FALSE(meters->IsVisible());
}

TEST_F(CDeravuDesktopTest, ExitEndsTheMainLoopWithCodeZero)
{
    CDeravuDesktop desktop(manager_, loop_, NoTray());
    desktop.RunMenuCommands({DeravuMenus::kExit});
    EXPECT_EQ(loop_.Run([] {}), 0);
    EXPECT_FALSE(desktop.Window().isVisible());
    EXPECT_TRUE(desktop.Window().Presenter().IsExiting());
}

TEST_F(CDeravuDesktopTest, IndicatorWindowFollowsTheFiltersRemoteModeUntilTheDesktopGoes)
{
    CRemoteInjectionIndicator& indicator = manager_.RemoteInjectionIndicator();
    // Already handed over when the desktop comes: the window shows at once.
    indicator.OnRemoteInjectionChanged(true);
    {
        CDeravuDesktop desktop(manager_, loop_, NoTray(), &indicator);
        CRemoteInjectionIndicatorWindow* window = desktop.IndicatorWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), CRemoteInjectionIndicator::kCaption);
        EXPECT_TRUE(window->isVisible());

        // The filter's notification comes from its own thread.
        std::thread([&] { indicator.OnRemoteInjectionChanged(false); }).join();
        EXPECT_TRUE(ProcessEventsUntil([&] { return !window->isVisible(); }));
        std::thread([&] { indicator.OnRemoteInjectionChanged(true); }).join();
        EXPECT_TRUE(ProcessEventsUntil([&] { return window->isVisible(); }));
    }
    // The window has gone with the desktop: a later change reaches no view.
    indicator.OnRemoteInjectionChanged(false);
    indicator.OnRemoteInjectionChanged(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(indicator.IsShown());
}

}  // namespace
