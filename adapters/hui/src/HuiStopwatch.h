// HuiStopwatch: a restartable millisecond stopwatch on the bridge's clock,
// and the bridge's pauses, which go by the same clock.
#pragma once

#include <cstdint>

#include "platform/KyTickClock.h"

class HuiStopwatch {
public:
    explicit HuiStopwatch(KyTickClock& clock) : m_clock(&clock) { Start(); }
    void Start() { m_start = m_clock->NowMicroseconds(); }
    // Whole milliseconds since the last start.
    int64_t ElapsedMs() const { return (m_clock->NowMicroseconds() - m_start) / 1000; }

private:
    KyTickClock* m_clock;
    int64_t m_start = 0;
};

// Waits milliseconds on the clock.
inline void HuiPauseMs(KyTickClock& clock, int64_t milliseconds)
{
    clock.SleepUntil(clock.NowMicroseconds() + milliseconds * 1000);
}
