// The browsers of the dual-joystick, multi-meter and switch controls of
// another node: a control browser of that kind.
#pragma once

#include <cstdint>

#include "protocol/api/KyControlBrowserLegacy.h"

class KyControlDualJoystickBrowserLegacy : public KyControlBrowserLegacy {
public:
    using KyControlBrowserLegacy::KyControlBrowserLegacy;
    int32_t GetBrowserKind() const override { return kDualJoystickKind; }
};
class KyControlMultiMeterBrowserLegacy : public KyControlBrowserLegacy {
public:
    using KyControlBrowserLegacy::KyControlBrowserLegacy;
    int32_t GetBrowserKind() const override { return kMultiMeterKind; }
};
class KyControlSwitchBrowserLegacy : public KyControlBrowserLegacy {
public:
    using KyControlBrowserLegacy::KyControlBrowserLegacy;
    int32_t GetBrowserKind() const override { return kSwitchKind; }
};
