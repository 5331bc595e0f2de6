// KyTime: a time span or point in microseconds with a "forever" flag; every
// time-out of the platform layer is given as one. Also the millisecond sleeps.
#pragma once

#include <cstdint>

struct KyTime {
    bool forever = false;  // no limit; microseconds is then ignored
    int64_t microseconds = 0;

    constexpr KyTime() = default;
    constexpr explicit KyTime(int64_t us) : microseconds(us) {}
    static constexpr KyTime Forever()
    {
        KyTime t;
        t.forever = true;
        return t;
    }

    // Sets time to the monotonic clock (microseconds since about system start,
    // never decreasing), clears forever and returns the count.
    static int64_t Now(KyTime& time);
    // Sleeps for the time, in whole seconds and then the rest rounded up to
    // milliseconds; forever never returns. Negative counts do not sleep.
    static void Sleep(const KyTime& time);
};

// Sleeps (microseconds + 999) / 1000 milliseconds; 0 only yields.
void KySleepMicroseconds(int32_t microseconds);

// The milliseconds that KySleepMicroseconds sleeps (0 or less: a yield).
constexpr int64_t KySleepMicrosecondsToMilliseconds(int32_t microseconds)
{
    // 64-bit so that counts near the 32-bit maximum do not overflow.
    return (int64_t{microseconds} + 999) / 1000;
}

// Sleeps whole milliseconds (0 yields), resuming after signals.
void KySleepMilliseconds(int64_t milliseconds);

// The millisecond steps of KyTime::Sleep for a finite time, handed to step().
template <typename Step>
void KyForEachSleepStep(const KyTime& time, Step step)
{
    if (time.microseconds <= 0)
        return;
    for (int64_t s = time.microseconds / 1000000; s > 0; --s)
        step(int64_t{1000});
    const int64_t rest = time.microseconds % 1000000;
    step((rest + 999) / 1000);
}
