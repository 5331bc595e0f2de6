// CFilteredOutputThread: the thread "Filtered Output Thread", which ticks
// every registered smoothing state once per filter period, on a fixed
// schedule from its first reading of the clock. The process's one object
// is made on first use and not started; the application decides when
// smoothing runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/KyThreadCrashReport.h"
#include "platform/KyTickClock.h"

class CFilteredOutputThread : private KyThreadCrashReport {
public:
    explicit CFilteredOutputThread(std::unique_ptr<KyTickClock> clock);
    // Stop.
    ~CFilteredOutputThread() override;

    // The process's object (on the system's clock), made, not started, on
    // the first call.
    static CFilteredOutputThread& Instance();
    // Whether the process's object exists.
    static bool InstanceExists();
    // At shut-down: stops the process's object when it runs, then deletes it.
    static void DestroyInstance();

    // Marks it running and starts the thread (nothing while it runs).
    void Start() override;
    // Clears the running mark, ends a wait at once and joins the thread.
    void Stop();
    bool IsRunning() const { return running_.load(); }

private:
    void Run() override;

    const std::unique_ptr<KyTickClock> clock_;
    std::atomic<bool> running_{false};
};
