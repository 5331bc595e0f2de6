/*
 * Translates repeat settings between the stored form, a delay and a period counted 1000 to the
 * second, and the mode and numbers the page shows. Open picks the mode from the period and Accept
 * turns the mode back into a period.
 */
#include "surfaceapp/settings/presenters/CRepeatSettingsRules.h"

namespace CRepeatSettingsRules {

Shown Open(const Stored& stored)
{
    Shown shown;
    if (stored.enabled) {
        shown.delay = stored.delay;
        if (stored.period <= kFastestPeriod) {
            shown.mode = kAsFastAsPossible;
        } else if (stored.period >= 1000) {
            shown.mode = kOnceEvery;
            // Whole seconds only: 2500 is shown as 2 and would be accepted as 2000.
            shown.seconds = stored.period / 1000;
        } else {
            shown.mode = kTimesPerSecond;
            // Whole division: 300 is shown as 3, which Accept turns into 333.
            shown.timesPerSecond = 1000 / stored.period;
        }
    }
    // Clamped outside the branch, so the defaults shown for a disabled repeat are within range
    // too.
    shown.delay = kDelayField.Clamp(shown.delay);
    shown.timesPerSecond = kTimesPerSecondField.Clamp(shown.timesPerSecond);
    shown.seconds = kSecondsField.Clamp(shown.seconds);
    return shown;
}

Enabled EnabledFor(int32_t mode)
{
    Enabled on;
    on.timesPerSecond = mode == kTimesPerSecond;
    on.seconds = mode == kOnceEvery;
    on.delay = mode == kAsFastAsPossible || mode == kTimesPerSecond || mode == kOnceEvery;
    return on;
}

Stored Accept(const Shown& shown)
{
    Stored stored;
    stored.enabled = shown.mode == kAsFastAsPossible || shown.mode == kTimesPerSecond || shown.mode == kOnceEvery;
    stored.delay = stored.enabled ? kDelayField.Clamp(shown.delay) : 0;
    if (shown.mode == kAsFastAsPossible)
        stored.period = kFastestPeriod;
    else if (shown.mode == kTimesPerSecond)
        stored.period = 1000 / kTimesPerSecondField.Clamp(shown.timesPerSecond);
    else if (shown.mode == kOnceEvery)
        stored.period = kSecondsField.Clamp(shown.seconds) * 1000;
    return stored;
}

}  // namespace CRepeatSettingsRules
