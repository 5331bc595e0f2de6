// ImplKyControlSwitch: a switch with its LED. It links to its switch
// primitive ("Switch") and its LED primitive ("Led"); while the LED override
// is off, a switch in mode 1, 2 or 3 drives its LED: lit while pressed.
#pragma once

#include <atomic>
#include <cstdint>

#include "protocol/model/ImplKyControlKinds.h"
#include "protocol/nodes/ImplKyControlSwitchOperations.h"

class ImplKyPrimitiveControl;
class ImplKyPrimitiveSwitch;

class ImplKyControlSwitch : public ImplKyControlKind<kCTL_Switch>, public ImplKyControlSwitchOperations {
public:
    explicit ImplKyControlSwitch(KyControlLegacy* clientControl, KyControlClient* client = nullptr);
    ~ImplKyControlSwitch() override;

    // Links the control to its primitives (once, by the client control that
    // owns both, before the control is shared) and the switch back to it.
    void LinkPrimitives(ImplKyPrimitiveSwitch* switchPrimitive, ImplKyPrimitiveControl* ledPrimitive);
    bool HasLinks() const { return m_switchPrimitive != nullptr && m_ledPrimitive != nullptr; }

    // The override, passed on to the switch primitive when linked; 0.
    int32_t SetLedOverride(bool on);
    // The switch primitive's override when linked, else the control's; 0.
    int32_t GetLedOverride(bool& on);
    // Slot 59 (node method 99): the switch primitive's mode; 0 and 35
    // without the links.
    int32_t GetSwitchMode(int32_t& mode) override;

    // The switch primitive changed its index (pressed when non-zero). A
    // switch in mode 1 to 3 without override sets the LED to 1 or 0: sent on
    // to the peers when which is non-zero, else only here.
    void OnSwitchPrimitiveEdge(int32_t pressed, int32_t mode, int32_t which);

private:
    std::atomic<bool> m_ledOverride = false;
    // Set once before the control is shared; the primitives belong to the
    // client control, which keeps them past this object.
    ImplKyPrimitiveSwitch* m_switchPrimitive = nullptr;
    ImplKyPrimitiveControl* m_ledPrimitive = nullptr;
};
