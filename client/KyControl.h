// The abstract wrapper of a control: its identity, parents, assignment,
// freezing and the primitives it holds. One class per control kind derives
// from it.
#pragma once

#include "client/KyCommon.h"

class KyControl : public KyCommon {
public:
    KyControl() = default;
};
