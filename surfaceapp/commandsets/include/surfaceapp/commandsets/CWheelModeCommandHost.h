// CWheelModeCommandHost: the command host of the wheel-mode commands, which
// also reach the transport unit's personality and the names of the focused
// application's switches. Published as the command host; while none is
// published the commands tell the transport personality nothing and know no
// switch names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "surfaceapp/commandsets/CCommandHost.h"

class CWheelModeCommandHost : public CCommandHost {
public:
    // The personality registered under unit type 4, when it is the transport
    // unit's, remembers its current function for the focused application
    // under the wheel of that type (0 jog, 1 shuttle).
    virtual void SelectTransportWheel(int32_t wheelType) = 0;
    // The shown name of the focused application's switch found by name;
    // empty without a focused node or such a switch.
    virtual std::u16string SwitchDisplayName(const std::u16string& name) = 0;

    // The published command host when it is a wheel-mode command host.
    static std::shared_ptr<CWheelModeCommandHost> Published();
    // Publishes host as the command host.
    static void Publish(std::shared_ptr<CWheelModeCommandHost> host);
};
