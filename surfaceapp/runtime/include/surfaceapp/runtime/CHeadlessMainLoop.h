// CHeadlessMainLoop: the main loop of a program without a display: poll on
// an eventfd (wake-ups and quit) and a signalfd for SIGTERM and SIGINT,
// which act as the user's "Exit" (exit code 0).
#pragma once

#include <atomic>

#include "surfaceapp/runtime/CMainLoop.h"

class CHeadlessMainLoop : public CMainLoop {
public:
    // Blocks SIGTERM and SIGINT in the calling thread, so that the threads
    // started after it inherit the block and the signals reach only the
    // signalfd. Call it first thing on the main thread, before any thread
    // starts (the constructor calls it too).
    static void BlockExitSignals();

    CHeadlessMainLoop();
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
    int wakeFd_ = -1;
    int signalFd_ = -1;
    std::atomic<bool> quit_{false};
    std::atomic<int> exitCode_{0};
    std::atomic<int> exitSignal_{0};
};
