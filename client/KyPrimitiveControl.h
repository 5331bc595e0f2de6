// The abstract wrapper of a primitive: its value table, current index and
// value, texts and assignment. One class per primitive kind derives from it.
#pragma once

#include "client/KyCommon.h"

class KyPrimitiveControl : public KyCommon {
public:
    // No library object yet: a kind's constructor creates it.
    KyPrimitiveControl() = default;
    // Adopts a primitive the library reported (not owned).
    explicit KyPrimitiveControl(void* object) : KyCommon(object) {}
};
