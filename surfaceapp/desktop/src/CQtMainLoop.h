// CQtMainLoop: the main loop of Deravu with a display: QApplication's event
// loop, watching with socket notifiers the same wake-up eventfd and exit
// signals (SIGTERM, SIGINT: the user's "Exit") as the headless loop, so the
// main-thread queue drains the same way, one queue in one order; its timers
// are QTimers.
#pragma once

#include <map>
#include <memory>

#include "surfaceapp/runtime/CHeadlessMainLoop.h"
#include "surfaceapp/runtime/CMainLoop.h"

class QApplication;
class QTimer;

class CQtMainLoop : public CMainLoop {
public:
    // Makes the process's QApplication from the program's arguments (which
    // must outlive it). Closing the last window does not end the loop: only
    // Quit and the exit signals do.
    CQtMainLoop(int& argc, char** argv);
    ~CQtMainLoop() override;
    CQtMainLoop(const CQtMainLoop&) = delete;
    CQtMainLoop& operator=(const CQtMainLoop&) = delete;

    bool IsReady() const { return descriptors_.IsReady(); }
    int Run(const std::function<void()>& onWake) override;
    void Wake() override { descriptors_.Wake(); }
    void Quit(int exitCode) override { descriptors_.Quit(exitCode); }
    uint64_t StartTimer(uint32_t periodMilliseconds, std::function<void()> onTimer) override;
    void StopTimer(uint64_t id) override;
    uint32_t TimerPeriod(uint64_t id) override;

private:
    // Made first: it blocks the exit signals before QApplication starts
    // its threads.
    CHeadlessMainLoop descriptors_;
    std::unique_ptr<QApplication> app_;
    // On the loop's thread only.
    std::map<uint64_t, std::unique_ptr<QTimer>> timers_;
    uint64_t nextTimer_ = 1;
};
