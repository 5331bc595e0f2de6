// KnobAcceleration: turns the ticks of an endless knob or wheel into value
// steps, with a gain that grows with the turning speed and a fractional
// remainder carried from call to call (one remainder per knob, owned by
// its caller); and the record of time stamps a turn arrives with.
#pragma once

#include <cstdint>

// A turn's timing: the time stamp of the previous turn, the remainder
// carried, the time stamp of this turn (milliseconds).
struct CKnobAccelerationContext {
    uint32_t lastTime = 0;
    float remainder = 0.0f;
    uint32_t currentTime = 0;
};

// The steps to move for `ticks` counts turned in `elapsedMs` (0 counts as
// half a second), on a knob of `countsPerRev` counts per revolution, for a
// value of `steps` steps. 0 (remainder untouched) for no counts per
// revolution or fewer than 2 steps.
int32_t KnobAcceleration(uint32_t elapsedMs, int32_t ticks, uint32_t countsPerRev, uint32_t steps, float* remainder);
