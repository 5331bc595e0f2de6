// CKnobAccelerationContext: the time stamps one encoder or wheel turns with,
// handed by the unit personalities to the knob-set managers and sections,
// and the state their acceleration step keeps between turns.
#pragma once

#include <bit>
#include <cstdint>

namespace NKnobSetWorld {

struct CKnobAccelerationContext {
    // The time stamp of the previous turn the acceleration step used (ms).
    uint32_t previousTimeStamp = 0;
    // Kept by the acceleration step: the fractional step carried (the bits
    // of a float); cleared when the knob is released.
    uint32_t accelerationState = 0;
    // The time stamp of this turn, written by the unit before each turn (ms).
    uint32_t timeStamp = 0;

    float Remainder() const { return std::bit_cast<float>(accelerationState); }
    void SetRemainder(float remainder) { accelerationState = std::bit_cast<uint32_t>(remainder); }
};

}  // namespace NKnobSetWorld

using NKnobSetWorld::CKnobAccelerationContext;
