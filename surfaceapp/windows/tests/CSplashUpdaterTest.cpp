// The start-up's splash offscreen: no window until the first report and
// none at all when suppressed, the text and bar following the reports (a
// report without text keeps the last), the bar's value for odd percentages,
// the window gone with the updater, and its picture (Splash.png).
#include "surfaceapp/windows/CSplashUpdater.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <cmath>
#include <limits>

#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

bool AnySplashShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<CSplashWindow*>(widget) != nullptr && widget->isVisible())
            return true;
    }
    return false;
}

TEST(SplashUpdaterTest, TheReportsShowInTheWindowUntilTheUpdaterGoes)
{
    QPointer<CSplashWindow> window;
    {
        CSplashUpdater splash(false);
        EXPECT_EQ(splash.Window(), nullptr);
        splash.Update("Starting distributed object system...", 5);
        window = splash.Window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle().toStdString(), "Deravu");
        EXPECT_EQ(window->TextLabel()->text().toStdString(), "Starting distributed object system...");
        EXPECT_EQ(window->Bar()->value(), 5);

        splash.Update(nullptr, 29.5);
        EXPECT_EQ(splash.Window(), window);
        EXPECT_EQ(window->TextLabel()->text().toStdString(), "Starting distributed object system...");
        EXPECT_EQ(window->Bar()->value(), 30);

        splash.Update("Startup Complete", 100);
        EXPECT_EQ(window->TextLabel()->text().toStdString(), "Startup Complete");
        EXPECT_EQ(window->Bar()->value(), 100);
        EXPECT_TRUE(SaveWindowPicture(*window, "Splash.png"));
    }
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(AnySplashShown());
}

TEST(SplashUpdaterTest, SuppressedShowsNothing)
{
    CSplashUpdater splash(true);
    splash.Update("Starting distributed object system...", 5);
    splash.Update("Startup Complete", 100);
    EXPECT_EQ(splash.Window(), nullptr);
    EXPECT_FALSE(AnySplashShown());
}

TEST(SplashUpdaterTest, BarValues)
{
    const struct {
        double percent;
        int value;
    } cases[] = {
        {0, 0},
        {28, 28},
        {28.4, 28},
        {28.6, 29},
        {-3, 0},
        {100, 100},
        {250, 100},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 100},
        {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSplashWindow::BarValue(c.percent), c.value) << c.percent;
}

}  // namespace
