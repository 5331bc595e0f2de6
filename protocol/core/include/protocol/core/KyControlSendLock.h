// KyControlSendLock: the library-wide lock that serialises the control
// sends of every control (first-form messages, relayed attribute changes,
// curves, knob settings, wheel and trackball motion and one-way backdoor
// commands), so that such messages reach the node one pass at a time.
#pragma once

#include "platform/KyLock.h"

KyLock& KyGetControlSendLock();
