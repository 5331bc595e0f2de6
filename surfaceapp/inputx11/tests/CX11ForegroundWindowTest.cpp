// The foreground window on the test display (no window manager there): the
// focused window is remembered and gets the focus back, once; a window gone
// meanwhile is reported, not fatal.
#include <gtest/gtest.h>

#include "X11DisplayKit.h"
#include "surfaceapp/inputx11/CX11ForegroundWindow.h"

using InputFilter::CX11ForegroundWindow;

namespace {

// A mapped window of the test's own connection.
Window MakeWindow(Display* x)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 50, 50, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(x, window);
    XSync(x, False);
    return window;
}

void Focus(Display* x, Window window)
{
    XSetInputFocus(x, window, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
}

Window Focused(Display* x)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus;
}

class CX11ForegroundWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_ = X11DisplayKit::TestDisplay();
        ASSERT_FALSE(display_.empty()) << "RAZEV_TEST_DISPLAY names no X display (scripts/common.sh ensure_xvfb)";
        x_ = X11DisplayKit::OpenDisplay(display_);
        ASSERT_NE(x_, nullptr) << "cannot open " << display_;
        std::string whyNot;
        foreground_ = CX11ForegroundWindow::Open(display_, whyNot);
        ASSERT_NE(foreground_, nullptr) << whyNot;
    }
    void TearDown() override
    {
        foreground_.reset();
        if (x_ != nullptr)
            XCloseDisplay(x_);
    }

    std::string display_;
    Display* x_ = nullptr;
    std::unique_ptr<CX11ForegroundWindow> foreground_;
};

TEST_F(CX11ForegroundWindowTest, TheSavedWindowGetsTheFocusBackOnce)
{
    const Window editor = MakeWindow(x_);
    const Window settings = MakeWindow(x_);
    Focus(x_, editor);
    ASSERT_TRUE(foreground_->Save());
    EXPECT_EQ(foreground_->Saved(), editor);

    Focus(x_, settings);
    ASSERT_EQ(Focused(x_), settings);
    EXPECT_TRUE(foreground_->Restore());
    XSync(x_, False);
    EXPECT_EQ(Focused(x_), editor);
    EXPECT_EQ(foreground_->Saved(), 0u);

    // Forgotten: a second restore moves nothing.
    Focus(x_, settings);
    EXPECT_FALSE(foreground_->Restore());
    EXPECT_EQ(Focused(x_), settings);
    XDestroyWindow(x_, editor);
    XDestroyWindow(x_, settings);
    XSync(x_, False);
}

TEST_F(CX11ForegroundWindowTest, AWindowGoneMeanwhileIsNotRestored)
{
    const Window editor = MakeWindow(x_);
    const Window settings = MakeWindow(x_);
    Focus(x_, editor);
    ASSERT_TRUE(foreground_->Save());
    Focus(x_, settings);
    XDestroyWindow(x_, editor);
    XSync(x_, False);
    EXPECT_FALSE(foreground_->Restore());
    EXPECT_EQ(Focused(x_), settings);
    XDestroyWindow(x_, settings);
    XSync(x_, False);
}

TEST_F(CX11ForegroundWindowTest, NoFocusedWindowIsNothingToSave)
{
    XSetInputFocus(x_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(x_, False);
    EXPECT_FALSE(foreground_->Save());
    EXPECT_FALSE(foreground_->Restore());
}

}  // namespace
