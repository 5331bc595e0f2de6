// The desktop window over a kit window: it shows the picture as drawn and
// a click reaches the view under it as a press and a release.
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/windows/CQDWindowWidget.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

// Red with a white square at the corner; logs what reaches it.
class PressedView : public CQDView {
public:
    std::vector<std::string> heard;

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        gc.SetFillColor(0xFFFF0000u);
        // The red goes first because it covers the whole clip and would paint over the square.
        gc.FillRect(clip);
        gc.SetFillColor(0xFFFFFFFFu);
        gc.FillRect({0, 0, 20, 20});
    }
    void OnMouseDown(tDrawPoint p, uint32_t keys) override { heard.push_back(Text("down", p, keys)); }
    void OnMouseUp(tDrawPoint p, uint32_t keys) override { heard.push_back(Text("up", p, keys)); }

private:
    static std::string Text(const char* what, tDrawPoint p, uint32_t keys)
    {
        // Positions are cut to whole numbers so that the expected lines stay short and exact.
        return std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " keys " +
               std::to_string(keys);
    }
};

TEST(CQDWindowWidgetTest, ShowsThePictureAndAClickReachesTheView)
{
    CQDWindow window;
    ASSERT_TRUE(window.Create(0, "LCDWindow", {0, 0, 800, 480}, CQDWindow::kStyleHardwareFlush));
    PressedView view;
    // The view fills the window from its origin, so a point in the widget has the same coordinates
    // in the view.
    view.AttachToWindow(window, {0, 0, 800, 480});
    // The widget only copies the window's picture and never asks for a drawing, so this must
    // happen before the grab below.
    window.Draw(CQDWindow::kDrawRequested);
    CQDWindowWidget widget(window);
    widget.show();
    EXPECT_EQ(widget.windowTitle().toStdString(), "LCDWindow");
    EXPECT_EQ(widget.size(), QSize(800, 480));

    // Each mouseClick sends a press and a release, hence two lines per click. The second holds
    // Shift, which KeysOf turns into the keys value 1.
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(400, 300));
    EXPECT_EQ(view.heard, (std::vector<std::string>{"down 10,10 keys 0", "up 10,10 keys 0", "down 400,300 keys 1",
                                                    "up 400,300 keys 1"}));

    // Point 10,10 lies inside the 20 by 20 square and 400,300 outside it, so one pixel of each
    // colour shows that the picture is neither shifted nor blank.
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(400, 300), QColor(Qt::red));
    EXPECT_TRUE(SaveWindowPicture(widget, "qd_window_widget.png"));
    window.Close();
}

}  // namespace
