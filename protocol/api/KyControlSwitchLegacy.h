// KyControlSwitchLegacy: the client-side switch control: a control of the
// switch kind whose "Switch" (id 0) and "Led" (id 1) primitives are linked
// to its implementation, so that the LED can follow the switch.
#pragma once

#include "protocol/api/KyControlLegacy.h"

class ImplKyControlSwitch;

class KyControlSwitchLegacy : public KyControlLegacy {
public:
    static constexpr uint32_t kSwitchPrimitiveId = 0;
    static constexpr uint32_t kLedPrimitiveId = 1;

    explicit KyControlSwitchLegacy(const tString& name);
    // Out of every container before this layer goes: a container's upkeep
    // calls its controls through the virtual table.
    ~KyControlSwitchLegacy() override { UndoMemberships(); }

    ImplKyControlSwitch& Switch();
};
