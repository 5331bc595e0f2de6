// WSForegroundWindows: the desktop's foreground window and the process it
// belongs to, as the application monitor asks for them; the X11 one stands
// behind it in Wendrel.
#pragma once

#include <cstdint>

class WSForegroundWindows {
public:
    virtual ~WSForegroundWindows() = default;
    // False without a desktop to ask: the monitor then reports nothing.
    virtual bool Available() = 0;
    // The foreground window; 0 when none.
    virtual uint64_t ForegroundWindow() = 0;
    // The process the window names; 0 when it names none.
    virtual uint32_t WindowProcessId(uint64_t window) = 0;
};
