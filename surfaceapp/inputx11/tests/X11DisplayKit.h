// The test's own X clients on the test display (RAZEV_TEST_DISPLAY): the
// user's hands, which type and move with XTest, and a window covering the
// screen with the input focus, which stands for the desktop and records
// what reaches it.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/X11TestDisplay.h"

namespace X11DisplayKit {

using X11TestDisplay::OpenDisplay;
using X11TestDisplay::TestDisplay;

class Hands {
public:
    explicit Hands(const std::string& display) : x_(OpenDisplay(display)) {}
    ~Hands()
    {
        if (x_ != nullptr)
            XCloseDisplay(x_);
    }
    Hands(const Hands&) = delete;
    Hands& operator=(const Hands&) = delete;

    Display* X() const { return x_; }
    void Key(KeySym keysym, bool press)
    {
        XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, keysym), press ? True : False, CurrentTime);
        XSync(x_, False);
    }
    void Tap(KeySym keysym)
    {
        Key(keysym, true);
        Key(keysym, false);
    }
    void Chord(const std::vector<KeySym>& held, KeySym key)
    {
        for (KeySym k : held)
            Key(k, true);
        Tap(key);
        for (auto k = held.rbegin(); k != held.rend(); ++k)
            Key(*k, false);
    }
    void Button(unsigned button, bool press)
    {
        XTestFakeButtonEvent(x_, button, press ? True : False, CurrentTime);
        XSync(x_, False);
    }
    void Move(int dx, int dy)
    {
        XTestFakeRelativeMotionEvent(x_, dx, dy, CurrentTime);
        XSync(x_, False);
    }
    bool CapsLockOn()
    {
        XkbStateRec state{};
        XkbGetState(x_, XkbUseCoreKbd, &state);
        return (state.locked_mods & LockMask) != 0;
    }

private:
    Display* x_;
};

// One event that reached the desktop window.
struct tSeen {
    int type;
    KeySym keysym;
};

class Desktop {
public:
    explicit Desktop(const std::string& display) : x_(OpenDisplay(display))
    {
        if (x_ == nullptr)
            return;
        const int screen = DefaultScreen(x_);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = KeyPressMask | KeyReleaseMask | PointerMotionMask | ButtonPressMask;
        window_ =
            XCreateWindow(x_, RootWindow(x_, screen), 0, 0, DisplayWidth(x_, screen), DisplayHeight(x_, screen), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(x_, window_);
        // Without a window manager the window is viewable once the server
        // has the map: then it can take the focus.
        XSync(x_, False);
        XSetInputFocus(x_, window_, RevertToPointerRoot, CurrentTime);
        XSync(x_, False);
    }
    ~Desktop()
    {
        if (x_ == nullptr)
            return;
        XDestroyWindow(x_, window_);
        XCloseDisplay(x_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool Ok() const { return x_ != nullptr; }
    // Reads what reaches the window until a key press of marker arrives
    // (true) or timeoutMs passes (false); seen holds everything before it.
    bool ReadUntilKey(KeySym marker, int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            while (XPending(x_) > 0) {
                XEvent event;
                XNextEvent(x_, &event);
                if (event.type == KeyPress || event.type == KeyRelease) {
                    const KeySym keysym = XkbKeycodeToKeysym(x_, static_cast<KeyCode>(event.xkey.keycode), 0, 0);
                    if (event.type == KeyPress && keysym == marker)
                        return true;
                    seen.push_back({event.type, keysym});
                } else if (event.type == MotionNotify || event.type == ButtonPress) {
                    seen.push_back({event.type, NoSymbol});
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd wait{ConnectionNumber(x_), POLLIN, 0};
            poll(&wait, 1, static_cast<int>(left.count()));
        }
    }
    int Count(int type, KeySym keysym = NoSymbol) const
    {
        int n = 0;
        for (const tSeen& s : seen)
            n += s.type == type && (keysym == NoSymbol || s.keysym == keysym) ? 1 : 0;
        return n;
    }

    std::vector<tSeen> seen;

private:
    Display* x_;
    Window window_ = 0;
};

}  // namespace X11DisplayKit
