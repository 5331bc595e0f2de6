// CHeadlessMainLoop: the main loop of a program without a display: poll on
// an eventfd (wake-ups and quit) and a signalfd for SIGTERM and SIGINT,
// which act as the user's "Exit" (exit code 0), until its next timer is due
// by its tick clock.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/KyTickClock.h"
#include "surfaceapp/runtime/CMainLoop.h"

class CHeadlessMainLoop : public CMainLoop {
public:
    // Blocks SIGTERM and SIGINT in the calling thread, so that the threads
    // started after it inherit the block and the signals reach only the
    // signalfd. Call it first thing on the main thread, before any thread
    // starts (the constructor calls it too).
    static void BlockExitSignals();

    // Timers go by clock (the system's steady time without one).
    explicit CHeadlessMainLoop(std::shared_ptr<KyTickClock> clock = nullptr);
    ~CHeadlessMainLoop() override;
    CHeadlessMainLoop(const CHeadlessMainLoop&) = delete;
    CHeadlessMainLoop& operator=(const CHeadlessMainLoop&) = delete;

    // False when a descriptor could not be made; Run then returns -1 at once.
    bool IsReady() const { return wakeFd_ >= 0 && signalFd_ >= 0; }
    int Run(const std::function<void()>& onWake) override;
    void Wake() override;
    void Quit(int exitCode) override;
    // The signal that ended the last Run; 0 when Quit did.
    int ExitSignal() const { return exitSignal_.load(); }

    uint64_t StartTimer(uint32_t periodMilliseconds, std::function<void()> onTimer) override;
    void StopTimer(uint64_t id) override;
    uint32_t TimerPeriod(uint64_t id) override;

    // For a loop that waits on another toolkit's events: the descriptors it
    // watches for reading (the wake-ups, the exit signals), one round of the
    // loop for those found readable (a pending exit signal quits, a wake-up
    // calls onWake unless quitting; whether the run shall end), and the end
    // of a run (the code given to Quit; the next run starts afresh).
    int WakeDescriptor() const { return wakeFd_; }
    int SignalDescriptor() const { return signalFd_; }
    bool Serve(bool wakeReadable, bool signalReadable, const std::function<void()>& onWake);
    int FinishRun();

private:
    struct Timer {
        uint32_t period = 0;
        int64_t due = 0;  // microseconds of the clock
        std::shared_ptr<std::function<void()>> onTimer;
    };

    // Fires the timers due by the clock.
    void FireDueTimers();
    // The milliseconds until the next timer is due; -1 without one.
    int TimerTimeout();

    int wakeFd_ = -1;
    int signalFd_ = -1;
    std::atomic<bool> quit_{false};
    std::atomic<int> exitCode_{0};
    std::atomic<int> exitSignal_{0};
    std::shared_ptr<KyTickClock> clock_;
    std::mutex timersLock_;  // the fields below; a leaf
    std::map<uint64_t, Timer> timers_;
    uint64_t nextTimer_ = 1;
};
