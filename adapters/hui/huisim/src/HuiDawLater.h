// HuiDawLater: actions of the simulated application run after a delay, in
// the order they fall due, on its thread "HUI DAW later".
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/KyThread.h"

class HuiDawLater : private KyThread {
public:
    HuiDawLater();
    // Drops what has not run yet and joins the thread.
    ~HuiDawLater() override;
    HuiDawLater(const HuiDawLater&) = delete;
    HuiDawLater& operator=(const HuiDawLater&) = delete;

    // Runs action delayMs milliseconds from now.
    void Post(int64_t delayMs, std::function<void()> action);

private:
    using Clock = std::chrono::steady_clock;
    void Run() override;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<Clock::time_point, std::function<void()>> m_due;
    bool m_stop = false;
};
