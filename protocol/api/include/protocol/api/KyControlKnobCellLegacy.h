// KyControlKnobCellLegacy: the client-side knob cell: a control of the
// knob-cell kind that its membership list knows as a knob cell, so that it
// can join (one) knob-cell array.
#pragma once

#include "protocol/api/KyControlLegacy.h"

class KyControlKnobCellLegacy : public KyControlLegacy {
public:
    explicit KyControlKnobCellLegacy(const tString& name);
    // Out of every container before this layer goes: a container's upkeep
    // calls its controls through the virtual table.
    ~KyControlKnobCellLegacy() override { UndoMemberships(); }
};
