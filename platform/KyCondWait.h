// Millisecond waits on a condition variable, shared by KyEvent and KySemaphore:
// a negative time waits without limit, 0 only polls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

template <typename Ready>
bool KyWaitMilliseconds(std::condition_variable& cond, std::unique_lock<std::mutex>& held, int32_t milliseconds,
                        Ready ready)
{
    if (milliseconds < 0) {
        cond.wait(held, ready);
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return cond.wait_until(held, deadline, ready);
}
