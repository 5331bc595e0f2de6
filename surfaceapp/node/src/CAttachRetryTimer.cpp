/*
 * Runs delayed calls one after another on a thread that is started by the first Schedule. The
 * mutex guards the queue and both flags, and the condition variable wakes the thread for a new
 * entry or for the stop.
 */
#include "surfaceapp/node/CAttachRetryTimer.h"

#include <utility>

CAttachRetryTimer::CAttachRetryTimer()
{
    SetName("QV Attach Retry");
}

CAttachRetryTimer::~CAttachRetryTimer()
{
    Stop();
}

void CAttachRetryTimer::Schedule(std::chrono::milliseconds delay, std::function<void()> call)
{
    bool start = false;
    {
        std::lock_guard<std::mutex> held(mutex_);
        if (stopping_)
            return;
        due_.emplace(std::chrono::steady_clock::now() + delay, std::move(call));
        start = !started_;
        started_ = true;
    }
    if (start)
        Start();
    // The new entry may be due before the one the thread is waiting for, so it has to look at the
    // queue again.
    wake_.notify_one();
}

void CAttachRetryTimer::Stop()
{
    {
        std::lock_guard<std::mutex> held(mutex_);
        // Pending calls are dropped and later Schedule calls do nothing; a call already running is
        // waited for by Join.
        stopping_ = true;
        due_.clear();
    }
    wake_.notify_one();
    Join();
}

void CAttachRetryTimer::Run()
{
    std::unique_lock<std::mutex> held(mutex_);
    while (!stopping_) {
        if (due_.empty()) {
            wake_.wait(held);
            continue;
        }
        const auto first = due_.begin();
        // A copy: the entry may go while the thread waits.
        const auto deadline = first->first;
        if (deadline > std::chrono::steady_clock::now()) {
            wake_.wait_until(held, deadline);
            continue;
        }
        // Taken out of the queue before the mutex is released, so the call runs unlocked and may
        // itself schedule the next attempt.
        std::function<void()> call = std::move(first->second);
        due_.erase(first);
        held.unlock();
        call();
        held.lock();
    }
}
