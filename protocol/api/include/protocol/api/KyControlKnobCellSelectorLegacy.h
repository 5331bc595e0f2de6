// KyControlKnobCellSelectorLegacy: a knob cell made under a class of its own
// through its own constructor export. It is a knob cell in every respect
// (sixteen primitives, control type 7, every knob-cell operation) except that
// it is built without a client wrapper, so every list that hands it out
// reports null for it. It keeps the constructor's argument, which nothing
// reads.
#pragma once

#include "protocol/api/KyControlKnobCellLegacy.h"

class KyControlKnobCellSelectorLegacy final : public KyControlKnobCellLegacy {
public:
    // A new selector on the library heap; null when the heap is exhausted.
    static KyControlKnobCellSelectorLegacy* Create(void* argument) noexcept;

    explicit KyControlKnobCellSelectorLegacy(void* argument);
    // Logs its signature, then the knob cell is taken apart.
    ~KyControlKnobCellSelectorLegacy() override;

    void* GetArgument() const { return argument_; }

private:
    void* argument_;
};
