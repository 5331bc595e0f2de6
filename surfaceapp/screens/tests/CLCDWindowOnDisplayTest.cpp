// The control unit's touch-screen window on the shared X display
// (RAZEV_TEST_DISPLAY) in the desktop window over it: a click the X server
// delivers at (10, 10) reaches the view there as a press and a release, the
// view marks it, and the window as the server holds it shows the mark.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/screens/src/CLCDWindow.h"
#include "surfaceapp/windows/CQDWindowWidget.h"
#include "surfaceapp/windows/tests/QtEventWait.h"

// Xlib last: its macros (Status, None, Bool) break Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr float kMark = 6;

// Red with a white square at the corner; a blue mark where it was pressed;
// logs the presses and releases that reach it.
class PressedView : public CQDView {
public:
    std::vector<std::string> heard;

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        gc.SetFillColor(kRed);
        gc.FillRect(clip);
        gc.SetFillColor(kWhite);
        gc.FillRect({0, 0, 40, 40});
        gc.SetFillColor(kBlue);
        for (const tDrawPoint& p : pressed_)
            gc.FillRect({p.x - kMark / 2, p.y - kMark / 2, kMark, kMark});
    }
    void OnMouseDown(tDrawPoint p, uint32_t keys) override
    {
        heard.push_back(Text("down", p, keys));
        pressed_.push_back(p);
        InvalidateRect({p.x - kMark / 2, p.y - kMark / 2, kMark, kMark});
    }
    void OnMouseUp(tDrawPoint p, uint32_t keys) override { heard.push_back(Text("up", p, keys)); }

private:
    static std::string Text(const char* what, tDrawPoint p, uint32_t keys)
    {
        return std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " keys " +
               std::to_string(keys);
    }
    std::vector<tDrawPoint> pressed_;
};

// The test's own connection to the display, the user's hand on the mouse.
class Mouse {
public:
    explicit Mouse(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
    ~Mouse()
    {
        if (x_ != nullptr)
            XCloseDisplay(x_);
    }
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    bool Connected() const { return x_ != nullptr; }
    // Moves to (x, y) of the screen and clicks the left button there.
    void ClickAt(int x, int y)
    {
        XTestFakeMotionEvent(x_, DefaultScreen(x_), x, y, CurrentTime);
        XTestFakeButtonEvent(x_, Button1, True, CurrentTime);
        XTestFakeButtonEvent(x_, Button1, False, CurrentTime);
        XSync(x_, False);
    }

private:
    Display* x_;
};

std::string TestDisplay()
{
    const char* name = std::getenv("RAZEV_TEST_DISPLAY");
    return name != nullptr ? name : "";
}

bool Holds(const QImage& image, int x, int y, QColor colour)
{
    return !image.isNull() && image.pixelColor(x, y) == colour;
}

TEST(CLCDWindowOnDisplayTest, AClickOnTheDisplayAtTenTenReachesTheViewAsAPressAndShows)
{
    const std::string display = TestDisplay();
    ASSERT_FALSE(display.empty()) << "RAZEV_TEST_DISPLAY names no display (set_up_test_machine exports it)";
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Qt's own event loop, not GLib's: GLib, not built with ThreadSanitizer,
    // hands its wake-up descriptor between Qt's D-Bus thread and the main
    // thread out of the sanitizer's sight.
    setenv("QT_NO_GLIB", "1", 1);
    int argc = 1;
    char name[] = "lcd_display_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    SetMainThreadId();

    auto window = std::make_shared<CLCDWindow>(nullptr);
    ASSERT_TRUE(window->CreateDefault(1));
    PressedView view;
    view.AttachToWindow(*window, {0, 0, CLCDWindow::kWidth, CLCDWindow::kHeight});
    window->Draw(CQDWindow::kDrawRequested);

    auto widget = std::make_unique<CQDWindowWidget>(*window);
    widget->move(100, 60);
    widget->show();
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return widget->windowHandle() != nullptr && widget->windowHandle()->isExposed(); }));
    EXPECT_EQ(widget->windowTitle().toStdString(), "LCDWindow");
    EXPECT_EQ(widget->size(), QSize(800, 480));

    Mouse mouse(display);
    ASSERT_TRUE(mouse.Connected());
    const QPoint at = widget->mapToGlobal(QPoint(10, 10));
    mouse.ClickAt(at.x(), at.y());
    ASSERT_TRUE(ProcessEventsUntil([&] { return view.heard.size() >= 2; }));
    EXPECT_EQ(view.heard, (std::vector<std::string>{"down 10,10 keys 0", "up 10,10 keys 0"}));

    // The press's mark drawn, the widget repaints it at its next update; the
    // server's copy of the window is what a user sees.
    window->Draw(CQDWindow::kDrawRequested);
    QImage shown;
    EXPECT_TRUE(ProcessEventsUntil([&] {
        shown = widget->screen()->grabWindow(widget->winId()).toImage();
        return Holds(shown, 10, 10, Qt::blue);
    }));
    ASSERT_EQ(shown.size(), QSize(800, 480));
    EXPECT_TRUE(Holds(shown, 10, 10, Qt::blue));
    EXPECT_TRUE(Holds(shown, 30, 30, Qt::white));
    EXPECT_TRUE(Holds(shown, 400, 300, Qt::red));
    std::filesystem::create_directories(RAZEV_PICTURE_FOLDER);
    EXPECT_TRUE(shown.save(QString::fromStdString(std::string(RAZEV_PICTURE_FOLDER) + "/lcd_window_on_display.png")));

    widget.reset();
    window->Close();
}

}  // namespace
