// KyTickClock: the time a periodic thread of the surface application reads
// and sleeps by, so that a test can drive it tick by tick instead of waiting.
#pragma once

#include <cstdint>
#include <memory>

class KyTickClock {
public:
    virtual ~KyTickClock();

    // Microseconds of a monotonic count.
    virtual int64_t NowMicroseconds() = 0;
    // Sleeps until NowMicroseconds() reaches deadline: true then, false at
    // once (or on waking) once Interrupt was called.
    virtual bool SleepUntil(int64_t deadline) = 0;
    // Wakes the sleeper; every later sleep returns false at once.
    virtual void Interrupt() = 0;

    // The clock of the system's monotonic time.
    static std::unique_ptr<KyTickClock> MakeSteady();
};
