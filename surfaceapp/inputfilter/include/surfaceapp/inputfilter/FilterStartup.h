// Whether the keyboard and mouse filter may start on this computer, and the
// settings it starts with: a virtual machine (unless the
// "emulationInputFilter" key says to filter anyway), the "InputFilter"
// setting "0" and a session without an X display (headless, Wayland) keep
// it off.
#pragma once

#include <string>

#include "surfaceapp/inputfilter/CInputFilter.h"

namespace InputFilter {

// What the computer says about itself: the flags line of /proc/cpuinfo and
// the firmware's system vendor and product names.
struct tMachineFacts {
    std::string cpuFlags;
    std::string vendor;
    std::string product;
};

// The session the filter would run in.
struct tSession {
    bool virtualMachine = false;
    bool emulationKey = false;
    std::string inputFilterSetting;
    std::string display;         // $DISPLAY
    std::string waylandDisplay;  // $WAYLAND_DISPLAY
    std::string sessionType;     // $XDG_SESSION_TYPE
};

bool IsVirtualMachine(const tMachineFacts& facts);
// This computer's facts, read from /proc and /sys (missing ones empty).
tMachineFacts ReadMachineFacts();
// This process's session: the machine, the settings and the environment.
tSession ReadSession();
// Empty when the filter may start, else the log line that says why not.
std::string WhyFilterNotStarted(const tSession& session);
// The settings under Razev\QV: "ForwardKeyMouse" ("0" off), "MouseSpeed"
// (1 to 20) and "WheelScrollLines" (1 to 100, or "page"); a missing or
// unreadable value takes the fallback.
tFilterSettings ReadFilterSettings();
tFilterSettings ParseFilterSettings(const std::string& forward, const std::string& speed, const std::string& lines);

}  // namespace InputFilter
