/*
 * Hands knob ticks to ScaleKnobSteps together with a carry_ kept from call to call, with one mutex
 * held around each use of it.
 */
#include "surfaceapp/sections/CKnobTickCarry.h"

#include "surfaceapp/knobsets/KnobAcceleration.h"

int32_t CKnobTickCarry::Steps(int32_t size, int32_t delta, int32_t divisor)
{
    std::lock_guard<std::mutex> held(mutex_);
    return ScaleKnobSteps(delta, size, divisor, carry_);
}

int32_t CKnobTickCarry::Carry()
{
    std::lock_guard<std::mutex> held(mutex_);
    return carry_;
}

void CKnobTickCarry::Reset()
{
    std::lock_guard<std::mutex> held(mutex_);
    carry_ = 0;
}
