// KyControlSwitchArrayLegacy: the client-side switch array, whose members are
// switches.
#pragma once

#include "protocol/api/KyControlArrayLegacy.h"

class KyControlSwitchArrayLegacy : public KyControlArrayLegacy {
public:
    explicit KyControlSwitchArrayLegacy(const tString& name) : KyControlArrayLegacy(kCTL_SwitchArray, name) {}
    // Out of every container before this layer goes: a container's upkeep
    // calls its controls through the virtual table.
    ~KyControlSwitchArrayLegacy() override { UndoMemberships(); }
};
