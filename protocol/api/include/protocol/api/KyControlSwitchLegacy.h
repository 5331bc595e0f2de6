// KyControlSwitchLegacy: the client-side switch control: a control of the
// switch kind whose "Switch" (id 0) and "Led" (id 1) primitives are linked
// to its implementation, so that the LED can follow the switch. Its own
// operations are the mode of its switch primitive and the LED override.
#pragma once

#include "protocol/api/KyControlLegacy.h"

class ImplKyControlSwitch;
class KyPrimitiveSwitchLegacy;

class KyControlSwitchLegacy : public KyControlLegacy {
public:
    static constexpr uint32_t kSwitchPrimitiveId = 0;
    static constexpr uint32_t kLedPrimitiveId = 1;

    explicit KyControlSwitchLegacy(const tString& name);
    // Logs its signature, then leaves every container before this layer
    // goes: a container's upkeep calls its controls through the virtual table.
    ~KyControlSwitchLegacy() override;

    ImplKyControlSwitch& Switch();

    // The mode of the switch primitive (id 0): its status (9 for a mode of
    // 4 or above); 20 when the control has no switch primitive. Both log.
    int32_t SetSwitchMode(int32_t mode);
    int32_t GetSwitchMode(int32_t& mode);
    // The override flag, kept on the switch primitive too while the control
    // is linked to its primitives; 0. Both log.
    int32_t SetLedOverride(bool on);
    int32_t GetLedOverride(bool& on);

private:
    KyPrimitiveSwitchLegacy* SwitchPrimitive();
};
