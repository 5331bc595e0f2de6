/*
 * Each round sleeps in poll until a descriptor is readable or the earliest timer is due, fires the
 * due timers, then lets Serve handle signals and wake-ups. Wake, Quit and StartTimer all write to
 * the eventfd, which ends a poll in progress. The quit flag ends the run, and FinishRun clears it
 * for the next one.
 */
#include "surfaceapp/runtime/CHeadlessMainLoop.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/KyStopSignals.h"

void CHeadlessMainLoop::BlockExitSignals()
{
    const sigset_t set = KyStopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CHeadlessMainLoop::CHeadlessMainLoop(std::shared_ptr<KyTickClock> clock)
    : clock_(clock ? std::move(clock) : std::shared_ptr<KyTickClock>(KyTickClock::MakeSteady()))
{
    // A signalfd reports only blocked signals; unblocked, SIGTERM would take its default action
    // and end the process.
    BlockExitSignals();
    const sigset_t set = KyStopSignals();
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    signalFd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

CHeadlessMainLoop::~CHeadlessMainLoop()
{
    if (wakeFd_ >= 0)
        close(wakeFd_);
    if (signalFd_ >= 0)
        close(signalFd_);
}

int CHeadlessMainLoop::Run(const std::function<void()>& onWake)
{
    if (!IsReady())
        return -1;
    exitSignal_.store(0);
    // A Quit that came before Run skips the loop, and FinishRun still returns its code.
    while (!quit_.load()) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {signalFd_, POLLIN, 0}};
        if (poll(fds, 2, TimerTimeout()) < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // The timers due by now before the wake-up's work, so that a
        // wake-up after the clock moved finds them fired.
        FireDueTimers();
        // A timer may have called Quit; onWake must not run after that.
        if (quit_.load())
            break;
        Serve((fds[0].revents & POLLIN) != 0, (fds[1].revents & POLLIN) != 0, onWake);
    }
    return FinishRun();
}

bool CHeadlessMainLoop::Serve(bool wakeReadable, bool signalReadable, const std::function<void()>& onWake)
{
    // Signals go first, so that a wake-up in the same round sees the quit flag and skips onWake.
    if (signalReadable) {
        signalfd_siginfo info{};
        if (read(signalFd_, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info))) {
            exitSignal_.store(static_cast<int>(info.ssi_signo));
            Quit(0);
        }
    }
    if (wakeReadable) {
        // One read takes the whole count: three wakes before it give one onWake. Reading before
        // the call matters, since a Wake during onWake makes the descriptor readable again and
        // gets its own round.
        uint64_t count = 0;
        (void)!read(wakeFd_, &count, sizeof(count));
        if (!quit_.load() && onWake)
            onWake();
    }
    return quit_.load();
}

int CHeadlessMainLoop::FinishRun()
{
    quit_.store(false);
    return exitCode_.load();
}

void CHeadlessMainLoop::Wake()
{
    const uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof(one));
}

void CHeadlessMainLoop::Quit(int exitCode)
{
    // The code is stored before the flag, so a loop that sees the flag also finds the code.
    exitCode_.store(exitCode);
    quit_.store(true);
    Wake();
}

uint64_t CHeadlessMainLoop::StartTimer(uint32_t periodMilliseconds, std::function<void()> onTimer)
{
    if (!onTimer)
        return 0;
    const uint32_t period = std::max<uint32_t>(periodMilliseconds, 1);
    const int64_t now = clock_->NowMicroseconds();
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> held(timersLock_);
        // Ids start at 1, which leaves 0 to mean that no timer was made.
        id = nextTimer_++;
        timers_[id] = {period, now + int64_t(period) * 1000,
                       std::make_shared<std::function<void()>>(std::move(onTimer))};
    }
    // A run waiting without a timer, or for a later one, looks again.
    Wake();
    return id;
}

void CHeadlessMainLoop::StopTimer(uint64_t id)
{
    // Declared before the lock guard, so the callback is released after the mutex; what it
    // captured may then use the timers as it is destroyed.
    std::shared_ptr<std::function<void()>> gone;
    std::lock_guard<std::mutex> held(timersLock_);
    const auto found = timers_.find(id);
    if (found == timers_.end())
        return;
    gone = std::move(found->second.onTimer);
    timers_.erase(found);
}

uint32_t CHeadlessMainLoop::TimerPeriod(uint64_t id)
{
    std::lock_guard<std::mutex> held(timersLock_);
    const auto found = timers_.find(id);
    return found == timers_.end() ? 0 : found->second.period;
}

void CHeadlessMainLoop::FireDueTimers()
{
    const int64_t now = clock_->NowMicroseconds();
    // Only ids are collected here; the callbacks run without the mutex, so they can start and stop
    // timers.
    std::vector<uint64_t> due;
    {
        std::lock_guard<std::mutex> held(timersLock_);
        for (const auto& [id, timer] : timers_) {
            if (timer.due <= now)
                due.push_back(id);
        }
    }
    for (uint64_t id : due) {
        std::shared_ptr<std::function<void()>> onTimer;
        {
            std::lock_guard<std::mutex> held(timersLock_);
            const auto found = timers_.find(id);
            // Stopped by a timer that fired before it.
            if (found == timers_.end())
                continue;
            Timer& timer = found->second;
            const int64_t period = int64_t(timer.period) * 1000;
            timer.due += period;
            // Skips missed periods but keeps the rhythm. With a period of 100 ms, due at 1000 and
            // now 1350, due becomes 1100, then gains 200 + 100 and lands on 1400.
            if (timer.due <= now)
                timer.due += (now - timer.due) / period * period + period;
            // This copy keeps the callback alive while it runs, even if it stops its own timer.
            onTimer = timer.onTimer;
        }
        (*onTimer)();
        if (quit_.load())
            break;
    }
}

int CHeadlessMainLoop::TimerTimeout()
{
    std::lock_guard<std::mutex> held(timersLock_);
    if (timers_.empty())
        return -1;
    int64_t next = timers_.begin()->second.due;
    for (const auto& entry : timers_)
        next = std::min(next, entry.second.due);
    // Rounds up to whole milliseconds: 300 microseconds left gives 1. Rounded down to 0, poll
    // would spin until the timer is due.
    const int64_t wait = (next - clock_->NowMicroseconds() + 999) / 1000;
    // An overdue timer gives 0. After the 60-second cap the loop finds nothing due and waits
    // again.
    return static_cast<int>(std::clamp<int64_t>(wait, 0, 60'000));
}
