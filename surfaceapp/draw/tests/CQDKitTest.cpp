// The drawing kit: rectangle intersection and union, the bright-colour
// rule of button labels, dashed and solid lines of the graphics context on
// a picture, and a window whose views mark what changed, draw it on the
// update tick and route presses to the button under the pointer.
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestApp.h"
#include "surfaceapp/draw/CQDButton.h"
#include "surfaceapp/draw/CQDRect.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/src/CQDGraphicsContextQt.h"

namespace {

struct RectCase {
    tDrawRect a;
    tDrawRect b;
    tDrawRect intersection;
    tDrawRect unionRect;
};

TEST(CQDRectTest, IntersectionAndUnion)
{
    const RectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, {0, 0, 15, 10}},    // touching: zero width
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}, {0, 0, 25, 25}},  // apart: never negative
        {{0, 0, 0, 10}, {2, 2, 5, 5}, {}, {2, 2, 5, 5}},                   // empty counts for nothing
        {{3, 3, 4, 0}, {0, 0, 0, 0}, {}, {}},                              // both empty
        {{1.5F, 2.5F, 4, 4}, {0, 0, 3, 3}, {1.5F, 2.5F, 1.5F, 0.5F}, {0, 0, 5.5F, 6.5F}},
    };
    for (const RectCase& c : cases) {
        EXPECT_EQ(IntersectRects(c.a, c.b), c.intersection) << c.a.x << "," << c.b.x;
        EXPECT_EQ(IntersectRects(c.b, c.a), c.intersection);
        EXPECT_EQ(UnionRects(c.a, c.b), c.unionRect);
        EXPECT_EQ(UnionRects(c.b, c.a), c.unionRect);
    }
    EXPECT_TRUE(RectContains({0, 0, 10, 10}, {10, 10})) << "all edges are inside";
    EXPECT_FALSE(RectContains({0, 0, 10, 10}, {10.5F, 3}));
}

TEST(CQDButtonTest, LabelIsDarkOnBrightBackgrounds)
{
    struct Case {
        uint32_t background;
        bool bright;
    };
    const Case cases[] = {
        {0xFF000019u, false}, {0xFFFFFFFFu, true}, {0xFFA6A6A6u, true},  // mean 0.651
        {0xFFA5A5A5u, false},                                            // mean 0.647
        {0x00FFFFFFu, true},                                             // alpha plays no part
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBrightColor(c.background), c.bright) << std::hex << c.background;
}

// The rows of column x of image whose pixel is colour.
std::vector<int> RowsOf(const QImage& image, int x, uint32_t colour)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) == colour)
            rows.push_back(y);
    }
    return rows;
}

TEST(CQDGraphicsContextTest, DashedLineAlternatesTwoOnTwoOff)
{
    QImage image(8, 20, QImage::Format_ARGB32);
    image.fill(0xFF000000u);
    {
        CQDGraphicsContextQt gc(image);
        gc.SetAntialias(false);
        gc.SetLineColor(0xFF00FF00u);
        const float dashes[] = {2, 2};
        gc.SetLineDash(4, dashes, 2, 0);
        gc.DrawLine({4, 19.5F}, {4, 3.5F});
    }
    // The pattern starts at the line's start, the bottom; the pen's 4
    // pixels are columns 2 to 5.
    const std::vector<int> dashes{6, 7, 10, 11, 14, 15, 18, 19};
    EXPECT_EQ(RowsOf(image, 2, 0xFF00FF00u), dashes);
    EXPECT_EQ(RowsOf(image, 5, 0xFF00FF00u), dashes);
    EXPECT_TRUE(RowsOf(image, 1, 0xFF00FF00u).empty());
    EXPECT_TRUE(RowsOf(image, 6, 0xFF00FF00u).empty());
}

TEST(CQDGraphicsContextTest, RestoreTakesBackColourWidthAndOrigin)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(0xFF000000u);
    {
        CQDGraphicsContextQt gc(image);
        gc.SetFillColor(0xFFFF0000u);
        gc.SaveState();
        gc.SetFillColor(0xFF0000FFu);
        gc.Translate(5, 5);
        gc.FillRect({0, 0, 2, 2});
        gc.RestoreState();
        gc.RestoreState();  // nothing saved: nothing happens
        gc.FillRect({0, 0, 2, 2});
    }
    EXPECT_EQ(image.pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(3, 3), 0xFF000000u);
}

// A root view that fills itself with one colour and counts its presses.
class FilledView : public CQDView {
public:
    uint32_t colour = 0xFF202020u;
    int presses = 0;

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        gc.SetFillColor(colour);
        gc.FillRect(clip);
    }
    void OnMouseDown(tDrawPoint, uint32_t) override { ++presses; }
};

class CQDWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        ASSERT_TRUE(window.Create(0, "KitTest", {10, 20, 200, 100}, 0x12));
        root.AttachToWindow(window, {0, 0, 200, 100});
        button.CreateButton(root, {50, 40, 60, 20}, 7, "Go");
        button.SetImages(0, 0, 0, 0);  // the fill alone
        window.Draw(CQDWindow::kDrawTick);
    }

    CQDWindow window;
    FilledView root;
    CQDButton button;
};

TEST_F(CQDWindowTest, ChangesAreDrawnOnTheNextTick)
{
    EXPECT_EQ(window.PixelAt(5, 5), 0xFF202020u);
    EXPECT_EQ(window.PixelAt(52, 42), CQDButton::kNormalBackground);
    root.colour = 0xFF404040u;
    root.InvalidateRect({0, 0, 10, 10});
    EXPECT_EQ(window.RenderList(), (std::vector<CQDDirtyRect>{{0, 0, 10, 10, 0, 1}}));
    window.Draw(CQDWindow::kDrawTick);
    EXPECT_EQ(window.PixelAt(5, 5), 0xFF404040u);
    EXPECT_EQ(window.PixelAt(20, 20), 0xFF202020u) << "outside the marked area nothing is drawn";
    EXPECT_TRUE(window.RenderList().empty()) << "nothing left to draw";
}

TEST_F(CQDWindowTest, HiddenViewMarksNothing)
{
    button.Show(false);
    window.Draw(CQDWindow::kDrawTick);
    button.SetBackgroundColor(0xFFFFFFFFu);
    EXPECT_TRUE(window.RenderList().empty());
    EXPECT_EQ(window.PixelAt(52, 42), 0xFF202020u) << "a hidden button is not drawn";
}

TEST_F(CQDWindowTest, PressesReachTheButtonUnderThePointer)
{
    window.InjectMouseDown({55, 45});
    EXPECT_EQ(button.GetState(), CQDButton::kPressed);
    EXPECT_EQ(root.presses, 0);
    window.InjectMouseUp({0, 0});  // released away: the captured button hears it
    EXPECT_EQ(button.GetState(), CQDButton::kNormal);

    button.SetEnabled(false);
    window.InjectMouseDown({55, 45});
    EXPECT_EQ(button.GetState(), CQDButton::kDisabled) << "a disabled button ignores presses";
    window.InjectMouseUp({55, 45});

    window.InjectMouseDown({5, 5});
    EXPECT_EQ(root.presses, 1);
}

}  // namespace
