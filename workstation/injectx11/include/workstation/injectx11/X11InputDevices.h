// The X display's side of Wendrel: XTest keyboard and mouse devices, the
// display's foreground window for the application monitor, and the choice
// of keyboard (uinput where /dev/uinput is writable, else XTest).
#pragma once

#include <memory>
#include <string>

#include "workstation/WSForegroundWindows.h"
#include "workstation/WSInputDevices.h"

// A keyboard that types with XTest on the display (X keycode = evdev key +
// 8) and reads the lock keys from the XKB indicators; null, with the error
// number in error, when the display cannot be opened or has no XTest.
std::unique_ptr<KeyboardDevice> OpenXTestKeyboard(const std::string& display, int& error);

// A mouse that moves and clicks with XTest: absolute positions 0 to 65535
// scaled to the screen, buttons, wheel notches as buttons 4 to 7, X buttons
// as 8 and 9; null without the display or XTest.
std::unique_ptr<MouseDevice> OpenXTestMouse(const std::string& display);

// The display's foreground window: _NET_ACTIVE_WINDOW where the root has it,
// else the input focus walked up to a window carrying _NET_WM_PID. Its
// Available() is false when the display cannot be opened.
std::unique_ptr<WSForegroundWindows> OpenX11ForegroundWindows(const std::string& display);

// The injectors' devices: the uinput keyboard where /dev/uinput is writable,
// else the display's XTest keyboard; the XTest mouse. display empty: the
// DISPLAY of the environment, none when that is unset.
WSInputDevices OpenInputDevices(const std::string& display);
