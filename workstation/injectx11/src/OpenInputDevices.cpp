// The choice of the injectors' devices.
#include <unistd.h>

#include "WSUinputKeyboard.h"
#include "workstation/injectx11/X11InputDevices.h"

WSInputDevices OpenInputDevices(const std::string& display)
{
    WSInputDevices devices;
    if (access("/dev/uinput", W_OK) == 0)
        devices.keyboard = WSUinputKeyboard::Open(devices.keyboardError);
    if (devices.keyboard == nullptr)
        devices.keyboard = OpenXTestKeyboard(display, devices.keyboardError);
    devices.mouse = OpenXTestMouse(display);
    return devices;
}
