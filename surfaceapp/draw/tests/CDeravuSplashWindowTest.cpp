// The splash window: its texts and bar, progress reports, the about mode
// that a click hides, and the arrow button's pictures and presses.
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GoldenPicture.h"
#include "GuiTestApp.h"
#include "surfaceapp/draw/CArrowButton.h"
#include "surfaceapp/draw/CDeravuSplashWindow.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"
#include "surfaceapp/draw/src/CDeravuProgressBar.h"
#include "surfaceapp/draw/src/CDeravuSplashView.h"

namespace {

// Pixels of the bar's colour on the bar's middle row.
int GreenOfBar(CDeravuSplashWindow& window)
{
    // Only exact matches count, so a blended pixel at the end of the bar is left out.
    int green = 0;
    for (int x = 0; x < int(CDeravuSplashWindow::kWidth); ++x)
        green += window.PixelAt(x, 164) == CDeravuProgressBar::kDone ? 1 : 0;
    return green;
}

std::string Text(CQV2ViewlessTextDisplay* text)
{
    // Converted to UTF-8 so that the checks can compare with plain string literals.
    const std::u16string wide = text->GetText();
    return QString::fromUtf16(wide.data(), qsizetype(wide.size())).toStdString();
}

class CDeravuSplashWindowTest : public testing::Test {
protected:
    // Qt needs its application object before fonts and windows are used, so it is ensured ahead of
    // each test.
    void SetUp() override { EnsureGuiApplication(); }
};

TEST_F(CDeravuSplashWindowTest, ProgressReportsMoveTheBarAndTheLine)
{
    CDeravuSplashWindow splash;
    ASSERT_TRUE(splash.Create(false));
    EXPECT_EQ(splash.GetName(), "Deravu");
    EXPECT_EQ(splash.GetFrame().width, 685);
    EXPECT_EQ(splash.GetFrame().height, 240);
    EXPECT_FALSE(splash.IsVisible()) << "hidden until shown";
    EXPECT_EQ(Text(splash.VersionText()), "Deravu 3.0.0 6865161  (razev@build)");
    EXPECT_TRUE(splash.ProgressText()->IsShown());

    splash.Update("Loading command sets", 28);
    splash.Update(nullptr, 50);
    EXPECT_EQ(Text(splash.ProgressText()), "Loading command sets") << "a null text keeps the line";
    // The pixels come from the window's picture, so it has to be drawn between the update and the
    // count.
    splash.Draw(CQDWindow::kDrawTick);
    const int green = GreenOfBar(splash);
    // The end of the bar falls in the middle of a pixel, so both whole numbers are accepted.
    EXPECT_GE(green, 92) << "half of 185: 92.5";
    EXPECT_LE(green, 93);
    EXPECT_TRUE(MatchesGolden(splash.GetPicture(), "splash-progress", false));

    struct Case {
        double percent;
        float value;
    };
    // Values outside 0 to 100 are clamped and not-a-number becomes 0, while a fraction passes
    // through unrounded. 12.5 is exact in binary, so comparing for equality is sound.
    for (const Case c : {Case{-5, 0}, Case{100, 100}, Case{250, 100}, Case{std::nan(""), 0}, Case{12.5, 12.5f}}) {
        splash.Update(nullptr, c.percent);
        EXPECT_EQ(splash.ProgressBar()->GetValue(), c.value) << c.percent;
    }
}

TEST_F(CDeravuSplashWindowTest, TheAboutBoxHasNoProgressAndAClickHidesIt)
{
    CDeravuSplashWindow about;
    ASSERT_TRUE(about.Create(true));
    EXPECT_FALSE(about.ProgressText()->IsShown());
    EXPECT_FALSE(about.ProgressBar()->IsShown());
    about.SetInfoText("Licensed to the test");
    about.SetVisible(true);
    about.Draw(CQDWindow::kDrawTick);
    EXPECT_EQ(GreenOfBar(about), 0);
    // The count above looks for the done colour only; this point on the same row also rules out
    // the undone part of the bar.
    EXPECT_EQ(about.PixelAt(260, 164), 0xFF000000u) << "no bar track either";
    WrittenPicture(about.GetPicture(), "splash-about");

    about.InjectMouseDown({300, 60});
    about.InjectMouseUp({300, 60});
    // Checked after both press and release, so the test does not settle which of the two hides the
    // window.
    EXPECT_FALSE(about.IsVisible());
    // Shown again without another Create, which proves that the click hid the window and did not
    // destroy it.
    about.SetVisible(true);
    EXPECT_EQ(Text(about.InfoText()), "Licensed to the test") << "the same window, the same texts";
    EXPECT_TRUE(about.IsAboutMode());

    CDeravuSplashWindow splash;
    ASSERT_TRUE(splash.Create(false));
    splash.SetVisible(true);
    // The press alone is tried here, in a window created without the about mode.
    splash.InjectMouseDown({300, 60});
    EXPECT_TRUE(splash.IsVisible()) << "the start-up splash stays";
}

TEST_F(CDeravuSplashWindowTest, ArrowButtonsTakeTheirDirectionsPictures)
{
    CQDWindow window;
    ASSERT_TRUE(window.Create(0, "Arrows", {0, 0, 40, 20}, 0));
    CQDView root;
    root.AttachToWindow(window, {0, 0, 40, 20});
    CArrowButton up;
    // The position comes from the call and the size from the picture. 7 is passed as a bare
    // number, so this also covers how a direction without a name here is handled.
    up.Create({4, 5}, root, 0, 7);
    EXPECT_TRUE(up.IsCreated());
    EXPECT_EQ(up.GetFrame(), (tDrawRect{4, 5, 3, 2})) << "direction 7: the up picture, the 3 x 2 mark";
    EXPECT_EQ(up.GetLabelView(), nullptr);
    CArrowButton left;
    left.Create({20, 5}, root, 0, CArrowButton::kLeft);
    // With no picture to take a size from, the button keeps its position and gets an empty frame.
    EXPECT_EQ(left.GetFrame(), (tDrawRect{20, 5, 0, 0})) << "without its picture";

    std::vector<tQDEvent> events;
    // Connected before any press, so the list holds every code the button sends from here on, in
    // order.
    up.ConnectEvent([&](CQDView*, CQDEventInfo*, tQDEvent code) { events.push_back(code); });
    window.Draw(CQDWindow::kDrawTick);
    // This is the top left pixel of the button's frame in window coordinates.
    EXPECT_EQ(window.PixelAt(4, 5), 0xFF0000FFu) << "the mark, flipped";
    window.InjectMouseDown({5, 6});
    EXPECT_EQ(up.GetState(), CQDButton::kPressed);
    // Comparing the whole list also catches a second event sent by the same press.
    EXPECT_EQ(events, (std::vector<tQDEvent>{kQDEventPressed}));
    // Ends the press before the button is disabled; what the release sends is not checked, and the
    // list is cleared below.
    window.InjectMouseUp({5, 6});

    up.SetEnabled(false);
    window.Draw(CQDWindow::kDrawTick);
    // Disabling may ask for a redraw, so the draw above settles that first. If the button were
    // still dirty here, the later check that a press causes no redraw would prove nothing, hence
    // the assertion that stops the test.
    ASSERT_FALSE(up.IsDirty());
    events.clear();
    window.InjectMouseDown({5, 6});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(up.IsDirty()) << "not even a redraw";
    EXPECT_EQ(up.GetState(), CQDButton::kDisabled);
    window.InjectMouseUp({5, 6});
}

}  // namespace
