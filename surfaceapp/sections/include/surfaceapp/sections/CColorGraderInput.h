// CColorGraderInput: what the colour unit's personality hands the colour
// grader of the node it drives: trackball, ring, knob and key events, the
// motion switches of the balls and rings, and the tick counts of a
// revolution. Worker thread, under the global application lock.
#pragma once

#include <cstdint>

#include "surfaceapp/knobsets/CKnobAccelerationContext.h"

class CColorGraderInput {
public:
    virtual ~CColorGraderInput() = default;
    // All three rings, all three balls.
    virtual void SetRingTicksPerRevolution(int32_t ticks) = 0;
    virtual void SetBallTicksPerRevolution(int32_t ticks) = 0;
    // Ring or ball of trackball 0 to 2.
    virtual void OnRing(int32_t trackball, int32_t delta) = 0;
    virtual void OnBall(int32_t trackball, int32_t dx, int32_t dy) = 0;
    // Key 4 to 32.
    virtual void OnKey(int32_t key, bool pressed) = 0;
    // Knob 0 to 5: a turn with the knob's acceleration record, a touch, a
    // press of its push switch.
    virtual void OnKnob(int32_t knob, int32_t ticks, CKnobAccelerationContext* record) = 0;
    virtual void SetKnobSwitch(int32_t knob, bool on) = 0;
    virtual void PressKnob(int32_t knob, bool pressed) = 0;
    // Display column 2 * group (first) or 2 * group + 1 shows its lower
    // line while on: the motion switches of set `group`.
    virtual void SetDisplayHighlight(int32_t group, bool first, bool on) = 0;
};
