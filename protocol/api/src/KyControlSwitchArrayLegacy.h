// KyControlSwitchArrayLegacy: the client-side switch array, whose members are
// switches.
#pragma once

#include "protocol/api/KyArrayControl.h"

class KyControlSwitchArrayLegacy : public KyArrayControl {
public:
    explicit KyControlSwitchArrayLegacy(const tString& name) : KyArrayControl(kCTL_SwitchArray, name) {}
    // Out of every container before this layer goes: a container's upkeep
    // calls its controls through the virtual table.
    ~KyControlSwitchArrayLegacy() override { UndoMemberships(); }
};
