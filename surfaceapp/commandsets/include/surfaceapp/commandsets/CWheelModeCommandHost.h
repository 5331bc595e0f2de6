// CWheelModeCommandHost: what a wheel-mode command reaches above the command
// sets: its key's LED, the current command layer, the transport unit's
// personality and the names of the focused application's switches. The
// application publishes one; while none is published the commands light no
// LED, tell the transport personality nothing and know no switch names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CQVSurfaceControl;

class CWheelModeCommandHost {
public:
    virtual ~CWheelModeCommandHost() = default;

    // When control is a smart switch, its LED is sent (on, colour: 0 the
    // first, 1 the second, blink); nothing for any other control.
    virtual void SetKeyLed(CQVSurfaceControl* control, bool on, bool colour, int32_t blink) = 0;
    // The modifier layer the units' keys are on.
    virtual int32_t CurrentCommandLayer() = 0;
    // The personality registered under unit type 4, when it is the transport
    // unit's, remembers its current function for the focused application
    // under the wheel of that type (0 jog, 1 shuttle).
    virtual void SelectTransportWheel(int32_t wheelType) = 0;
    // The shown name of the focused application's switch found by name;
    // empty without a focused node or such a switch.
    virtual std::u16string SwitchDisplayName(const std::u16string& name) = 0;

    static std::shared_ptr<CWheelModeCommandHost> Published();
    static void Publish(std::shared_ptr<CWheelModeCommandHost> host);
};
