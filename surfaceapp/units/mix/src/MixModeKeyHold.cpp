#include "MixModeKeyHold.h"

#include <utility>

namespace {

// Whole milliseconds, rounded up.
int64_t RoundUpToMilliseconds(int64_t microseconds)
{
    return (microseconds + 999) / 1000 * 1000;
}

}  // namespace

MixModeKeyHold::MixModeKeyHold(std::unique_ptr<KyTickClock> clock, Round round)
    : clock_(std::move(clock)), round_(std::move(round))
{
    SetName("Mode Key Hold");
    Start();
}

MixModeKeyHold::~MixModeKeyHold()
{
    {
        std::lock_guard<std::mutex> held(lock_);
        stop_ = true;
    }
    armed_.notify_all();
    clock_->Interrupt();
    Join();
}

int32_t MixModeKeyHold::CountEvent(const std::function<void()>& underLock)
{
    std::lock_guard<std::mutex> held(lock_);
    ++count_;
    if (underLock)
        underLock();
    return count_;
}

void MixModeKeyHold::Arm(const Press& press)
{
    {
        std::lock_guard<std::mutex> held(lock_);
        pending_ = press;
    }
    armed_.notify_all();
}

int32_t MixModeKeyHold::EventCount()
{
    std::lock_guard<std::mutex> held(lock_);
    return count_;
}

bool MixModeKeyHold::SleepUntil(int64_t deadline)
{
    return clock_->SleepUntil(deadline) && [this] {
        std::lock_guard<std::mutex> held(lock_);
        return !stop_;
    }();
}

void MixModeKeyHold::Run()
{
    for (;;) {
        Press press;
        {
            std::unique_lock<std::mutex> held(lock_);
            armed_.wait(held, [this] { return stop_ || pending_.has_value(); });
            if (stop_)
                return;
            press = *std::exchange(pending_, std::nullopt);
        }
        if (!SleepUntil(press.time + RoundUpToMilliseconds(kLongPressMicroseconds)))
            return;
        for (int round = 0; round < kBlinkRounds; ++round) {
            const bool on = round % 2 == 0;
            {
                std::lock_guard<std::mutex> held(lock_);
                // Released, or another mode key used: the hold is over.
                if (on && count_ != press.count)
                    break;
                round_(press, on);
            }
            if (!SleepUntil(clock_->NowMicroseconds() + kBlinkMicroseconds))
                return;
        }
    }
}
