// Test support: the shared test display (RAZEV_TEST_DISPLAY) and a
// connection to it that waits out the server's reset.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace X11TestDisplay {

inline std::string TestDisplay()
{
    const char* name = std::getenv("RAZEV_TEST_DISPLAY");
    return name != nullptr ? name : "";
}

// A connection to the display; null after 5 s of refusals. The server
// resets when its last client goes and refuses connections meanwhile.
inline Display* OpenDisplay(const std::string& name)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Display* x = XOpenDisplay(name.c_str());
    while (x == nullptr && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // retry pace, not a wait for an outcome
        x = XOpenDisplay(name.c_str());
    }
    return x;
}

}  // namespace X11TestDisplay
