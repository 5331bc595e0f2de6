// The remote-injection indicator offscreen: its caption, text and on-top,
// frameless flags, a show and a hide asked from another thread that happen
// on the window's own thread, and its picture (RemoteInjectionIndicator.png).
#include "surfaceapp/windows/CRemoteInjectionIndicatorWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <thread>

#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

const char* const kCaption = "Deravu - Remote Injection Active";
const char* const kText = "REMOTE INJECTION IS ACTIVE\n\n\nPress CTRL-ALT-\\ to toggle between local and remote.";

TEST(RemoteInjectionIndicatorWindowTest, CaptionTextAndOnTop)
{
    CRemoteInjectionIndicatorWindow window(kCaption, kText);
    EXPECT_EQ(window.windowTitle().toStdString(), kCaption);
    EXPECT_EQ(window.TextLabel()->text().toStdString(), kText);
    EXPECT_TRUE(window.isWindow());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(window.isVisible());
}

TEST(RemoteInjectionIndicatorWindowTest, ShownAndHiddenFromAnotherThreadOnItsOwn)
{
    CRemoteInjectionIndicatorWindow window(kCaption, kText);
    std::thread([&] { window.SetShown(true); }).join();
    // Nothing changed before the window's thread ran its events.
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.isVisible(); }));

    std::thread([&] { window.SetShown(false); }).join();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ProcessEventsUntil([&] { return !window.isVisible(); }));

    // On its own thread the change is made at once, and twice is once.
    window.SetShown(true);
    window.SetShown(true);
    EXPECT_TRUE(window.isVisible());
    window.SetShown(false);
    EXPECT_FALSE(window.isVisible());
}

TEST(RemoteInjectionIndicatorWindowTest, Picture)
{
    CRemoteInjectionIndicatorWindow window(kCaption, kText);
    window.SetShown(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.isVisible(); }));
    EXPECT_TRUE(SaveWindowPicture(window, "RemoteInjectionIndicator.png"));
}

}  // namespace
