// Timed waits on a condition variable, shared by KyEvent and KySemaphore: a
// negative time waits without limit, 0 only polls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

template <typename Ready>
bool KyWaitMicroseconds(std::condition_variable& cond, std::unique_lock<std::mutex>& held, int64_t microseconds,
                        Ready ready)
{
    if (microseconds < 0) {
        cond.wait(held, ready);
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    return cond.wait_until(held, deadline, ready);
}

template <typename Ready>
bool KyWaitMilliseconds(std::condition_variable& cond, std::unique_lock<std::mutex>& held, int32_t milliseconds,
                        Ready ready)
{
    return KyWaitMicroseconds(cond, held, milliseconds < 0 ? int64_t{-1} : int64_t{milliseconds} * 1000, ready);
}
