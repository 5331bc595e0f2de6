// WSInputDevices: what Wendrel's injectors send to: a keyboard (or the error
// number of the one that could not be opened), a mouse, and the clock of the
// pauses between keys.
#pragma once

#include <memory>

#include "platform/KyTickClock.h"
#include "workstation/WSKeyboardDevice.h"
#include "workstation/WSMouseDevice.h"

struct WSInputDevices {
    std::unique_ptr<KeyboardDevice> keyboard;  // none: keys are not injected
    int keyboardError = 0;
    std::unique_ptr<MouseDevice> mouse;  // none: mouse records are dropped
    std::shared_ptr<KyTickClock> clock;  // none: the system's
};
