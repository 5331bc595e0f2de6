// CWheelModeCommandHost: the command host of the wheel-mode commands, which
// also reach the transport unit's personality, the names of the focused
// application's switches, the switch tree of the node the function menu
// offers, the current command set's custom wheel functions, and the
// application and lock under which the wheels remember their modes. Published as the command host; while none is
// published the commands tell the transport personality nothing and know no
// switch names.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CCommandHost.h"
#include "surfaceapp/commandsets/CWheelModeApplication.h"

class CWheelModeCommandHost : public CCommandHost {
public:
    // The personality registered under unit type 4, when it is the transport
    // unit's, remembers its current function for the focused application
    // under the wheel of that type (0 jog, 1 shuttle).
    virtual void SelectTransportWheel(int32_t wheelType) = 0;
    // The shown name of the focused application's switch found by name;
    // empty without a focused node or such a switch.
    virtual std::u16string SwitchDisplayName(const std::u16string& name) = 0;

    // One application switch of a node's switch tree: its shown name, its
    // name (path), its flags (bit 0: a known switch or one below; bits 4 to
    // 7: its group) and its children in order.
    struct SwitchRecord {
        std::u16string displayName;
        std::u16string name;
        uint32_t flags = 0;
        std::vector<SwitchRecord> children;
    };
    // The switch tree of the node attached to surface index 3 into root;
    // false (root untouched) without such a node.
    virtual bool MenuSwitchTree(SwitchRecord& /*root*/) { return false; }

    // A custom wheel function of the current command set.
    struct CustomFunction {
        std::u16string name;
        std::u16string uid;
    };
    // The current command set's functions of the wheel type (0 jog, 1
    // shuttle) in UID order; none without a current set.
    virtual std::vector<CustomFunction> CustomFunctions(int32_t /*wheelType*/) { return {}; }
    // The name of the current command set's function of uid; none without
    // a current set or such a function.
    virtual std::optional<std::u16string> CustomFunctionName(const std::u16string& /*uid*/) { return std::nullopt; }
    // The current command set's function of uid puts its keys on the wheel
    // section of the unit type (1 control unit, 4 transport unit); nothing
    // without a current set or such a function.
    virtual void LoadCustomFunctionKeys(uint32_t /*surfaceType*/, const std::u16string& /*uid*/) {}

    // Whether the transport group's lock record (record 2) is locked.
    virtual bool IsTransportGroupLocked() { return false; }
    // The application whose wheel modes count now: the one the transport
    // group is locked to while it is, else the focused one; none without.
    virtual std::optional<CWheelModeApplication> CountingApplication() { return std::nullopt; }

    // The published command host when it is a wheel-mode command host.
    static std::shared_ptr<CWheelModeCommandHost> Published();
    // Publishes host as the command host.
    static void Publish(std::shared_ptr<CWheelModeCommandHost> host);
};
