// The process's shift state shared by the unit personalities: the one
// shift latch their shift keys feed, the shift-layer flag it sets, and
// whether the application switcher is held. Worker thread only, but the
// shift-layer flag, which any thread may read.
#pragma once

#include "surfaceapp/units/base/LatchState.h"

LatchState& ShiftLatch();
// Feeds the shift latch; when the modifier switched, the shift-layer flag
// follows the latch and true is returned (the caller applies the layer).
bool UpdateShiftLatch(int event);
bool IsShiftLayerSet();
void SetShiftLayerFlag(bool set);
bool IsApplicationSwitcherActive();
void SetApplicationSwitcherActive(bool active);
