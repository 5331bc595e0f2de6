// KnobAcceleration: turns the ticks of an endless knob or wheel into value
// steps, with a gain that grows with the turning speed and a fractional
// remainder carried from call to call (one remainder per knob, owned by
// its caller).
#pragma once

#include <cstdint>

#include "surfaceapp/knobsets/CKnobAccelerationContext.h"

// The steps to move for `ticks` counts turned in `elapsedMs` (0 counts as
// half a second), on a knob of `countsPerRev` counts per revolution, for a
// value of `steps` steps. 0 (remainder untouched) for no counts per
// revolution or fewer than 2 steps.
int32_t KnobAcceleration(uint32_t elapsedMs, int32_t ticks, uint32_t countsPerRev, uint32_t steps, float* remainder);

// One turn with a context: the accelerated steps for the time since the
// previous turn, 0 when the time stamps run backwards; the context's
// previous time stamp becomes its time stamp either way.
int32_t KnobAccelerationStep(CKnobAccelerationContext& context, int32_t ticks, uint32_t countsPerRev, uint32_t steps);
