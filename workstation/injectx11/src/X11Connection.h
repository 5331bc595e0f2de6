// X11Connection: one connection of Wendrel to the X display, closed with it;
// a server error on it (a window gone meanwhile) is noted, never fatal.
#pragma once

#include <X11/Xlib.h>

#include <string>

class X11Connection {
public:
    // Opens the display by name (empty: DISPLAY); X() is null when that fails.
    explicit X11Connection(const std::string& display);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* X() const { return x_; }
    // Whether the server has the XTest extension.
    bool HasXTest() const;

private:
    Display* x_ = nullptr;
};
