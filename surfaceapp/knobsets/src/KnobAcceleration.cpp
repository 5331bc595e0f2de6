/*
 * Converts knob ticks into value steps that grow with turning speed, carrying the fraction of a
 * step from call to call. KnobAccelerationStep takes the interval from the context's time stamps,
 * and passes the context's remainder through KnobAcceleration and back.
 */
#include "surfaceapp/knobsets/KnobAcceleration.h"

#include <cmath>

namespace {

constexpr float kFullTurnDegrees = 360.0f;
// Up to this speed (degrees a second) one count is one step.
constexpr float kSlowSpeed = 45.0f;
// Five sixths of a revolution.
constexpr float kReachOfTurn = 0.8333333f;
constexpr float kDegreesPerStep = 30.0f;
constexpr float kWidestSpan = 300.0f;

}  // namespace

int32_t KnobAcceleration(uint32_t elapsedMs, int32_t ticks, uint32_t countsPerRev, uint32_t steps, float* remainder)
{
    if (countsPerRev == 0 || steps < 2 || remainder == nullptr)
        return 0;
    const float counts = static_cast<float>(countsPerRev);
    const float range = static_cast<float>(steps);
    const float angle = static_cast<float>(ticks) / counts * kFullTurnDegrees;
    // An interval of 0 counts as 500 ms, which also keeps the speed division away from zero.
    const float seconds = (elapsedMs != 0 ? static_cast<float>(elapsedMs) : 500.0f) / 1000.0f;
    const float speed = std::fabs(angle / seconds);
    const float reach = counts * kReachOfTurn;
    float out = 0.0f;
    // Proportional to the angle: 48 counts and 5 steps give reach 40 and span 150, so one tick
    // (7.5 degrees) is 0.25 step.
    if (speed >= kFullTurnDegrees || reach >= range) {
        const float span = std::fmin(range * kDegreesPerStep, kWidestSpan);
        out = angle / span * range;
    } else if (speed <= kSlowSpeed) {
        *remainder = 0.0f;
        return ticks;
    } else {
        // The gain rises from just above 1 to range / reach at 360 degrees a second, where it
        // meets the proportional branch if span is 300.
        const float gain =
            std::exp(6.0f * ((speed - kSlowSpeed) / (kFullTurnDegrees - kSlowSpeed) - 1.0f)) * (range / reach - 1.0f) +
            1.0f;
        out = gain * static_cast<float>(ticks);
    }
    out += *remainder;
    // Truncating toward zero leaves the remainder with the sign of the turn: -2.75 gives -2 and
    // keeps -0.75.
    const float whole = std::trunc(out);
    *remainder = out - whole;
    return static_cast<int32_t>(whole);
}

int32_t KnobAccelerationStep(CKnobAccelerationContext& context, int32_t ticks, uint32_t countsPerRev, uint32_t steps)
{
    int32_t out = 0;
    if (context.timeStamp >= context.previousTimeStamp) {
        float remainder = context.Remainder();
        out = KnobAcceleration(context.timeStamp - context.previousTimeStamp, ticks, countsPerRev, steps, &remainder);
        context.SetRemainder(remainder);
    }
    // Stored even when time ran backwards, so that the next interval is measured from the new
    // stamp.
    context.previousTimeStamp = context.timeStamp;
    return out;
}
