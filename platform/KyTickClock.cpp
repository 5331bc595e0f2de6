#include "platform/KyTickClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

class SteadyTickClock : public KyTickClock {
public:
    int64_t NowMicroseconds() override
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    bool SleepUntil(int64_t deadline) override
    {
        const std::chrono::steady_clock::time_point until{std::chrono::microseconds(deadline)};
        std::unique_lock<std::mutex> held(mutex_);
        return !wake_.wait_until(held, until, [this] { return interrupted_; });
    }

    void Interrupt() override
    {
        {
            std::lock_guard<std::mutex> held(mutex_);
            interrupted_ = true;
        }
        wake_.notify_all();
    }

private:
    std::mutex mutex_;  // a leaf
    std::condition_variable wake_;
    bool interrupted_ = false;
};

}  // namespace

KyTickClock::~KyTickClock() = default;

std::unique_ptr<KyTickClock> KyTickClock::MakeSteady()
{
    return std::make_unique<SteadyTickClock>();
}
