// DrivenTickClock: a KyTickClock whose time moves only when the test says,
// and which lets the test wait until a thread sleeps on it again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/KyTickClock.h"

class DrivenTickClock : public KyTickClock {
public:
    int64_t NowMicroseconds() override
    {
        std::lock_guard<std::mutex> held(mutex_);
        return now_;
    }

    bool SleepUntil(int64_t deadline) override
    {
        std::unique_lock<std::mutex> held(mutex_);
        ++sleepers_;
        deadline_ = deadline;
        changed_.notify_all();
        changed_.wait(held, [&] { return interrupted_ || now_ >= deadline; });
        --sleepers_;
        return !interrupted_;
    }

    void Interrupt() override
    {
        std::lock_guard<std::mutex> held(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }

    void Advance(int64_t microseconds)
    {
        std::lock_guard<std::mutex> held(mutex_);
        now_ += microseconds;
        changed_.notify_all();
    }

    // Waits until a thread sleeps on the clock toward a deadline the clock
    // has not reached (so it has done what the time before asked of it);
    // false when none does within the time.
    bool AwaitSleeper(std::chrono::milliseconds within = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> held(mutex_);
        return changed_.wait_for(held, within, [&] { return sleepers_ > 0 && deadline_ > now_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t now_ = 1'000'000;
    int64_t deadline_ = 0;  // of the last sleep begun
    int sleepers_ = 0;
    bool interrupted_ = false;
};
