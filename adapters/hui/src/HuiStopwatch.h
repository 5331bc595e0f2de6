// HuiStopwatch: a restartable millisecond stopwatch on the monotonic clock.
#pragma once

#include <chrono>
#include <cstdint>

class HuiStopwatch {
public:
    HuiStopwatch() { Start(); }
    void Start() { m_start = std::chrono::steady_clock::now(); }
    // Whole milliseconds since the last start.
    int64_t ElapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
            .count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};
