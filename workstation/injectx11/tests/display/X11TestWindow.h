// Test support: a window of the test's own on the test display
// (RAZEV_TEST_DISPLAY) that takes the input focus, may carry _NET_WM_PID and
// records every key, button and motion event that reaches it.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/X11TestDisplay.h"

namespace X11TestWindowKit {

using X11TestDisplay::OpenDisplay;
using X11TestDisplay::TestDisplay;

// One event that reached the window.
struct tSeen {
    int type;
    unsigned detail;  // keycode or button; 0 for motion
    bool operator==(const tSeen&) const = default;
};

class TestWindow {
public:
    // processId 0: no _NET_WM_PID. fullScreen: the window covers the screen,
    // so that the pointer's events reach it wherever it is.
    TestWindow(Display* x, unsigned long processId, bool fullScreen, Window parent = None) : x_(x)
    {
        const int screen = DefaultScreen(x_);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        const unsigned width = fullScreen ? DisplayWidth(x_, screen) : 40;
        const unsigned height = fullScreen ? DisplayHeight(x_, screen) : 40;
        window_ =
            XCreateWindow(x_, parent != None ? parent : RootWindow(x_, screen), 0, 0, width, height, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        if (processId != 0) {
            const Atom pid = XInternAtom(x_, "_NET_WM_PID", False);
            XChangeProperty(x_, window_, pid, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&processId), 1);
        }
        XMapRaised(x_, window_);
        XSync(x_, False);
    }
    ~TestWindow()
    {
        XDestroyWindow(x_, window_);
        XSync(x_, False);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    Window Id() const { return window_; }
    // Without a window manager a mapped window can take the focus at once.
    void Focus()
    {
        XSetInputFocus(x_, window_, RevertToPointerRoot, CurrentTime);
        XSync(x_, False);
    }
    // Reads what reaches the window until count events are there or 5 s
    // pass; the events read so far.
    std::vector<tSeen> WaitFor(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (seen_.size() < count) {
            Read();
            if (seen_.size() >= count)
                break;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd wait{ConnectionNumber(x_), POLLIN, 0};
            poll(&wait, 1, static_cast<int>(left.count()));
        }
        return seen_;
    }
    // Forgets what was seen, after reading what the server has sent so far.
    void Clear()
    {
        XSync(x_, False);
        Read();
        seen_.clear();
    }

private:
    void Read()
    {
        while (XPending(x_) > 0) {
            XEvent event;
            XNextEvent(x_, &event);
            if (event.xany.window != window_)
                continue;
            if (event.type == KeyPress || event.type == KeyRelease)
                seen_.push_back({event.type, event.xkey.keycode});
            else if (event.type == ButtonPress || event.type == ButtonRelease)
                seen_.push_back({event.type, event.xbutton.button});
            else if (event.type == MotionNotify)
                seen_.push_back({event.type, 0});
        }
    }

    Display* x_;
    Window window_ = None;
    std::vector<tSeen> seen_;
};

}  // namespace X11TestWindowKit
