// CQV2BlinkSyncTask: the thread "Blink Sync Thread", which every 6 s has
// "BLINK SYNC" sent to every connected unit, so that the blinking LEDs of all
// units stay in phase.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/KyThreadCrashReport.h"
#include "platform/KyTickClock.h"

class CQV2BlinkSyncTask : private KyThreadCrashReport {
public:
    static constexpr int32_t kPriority = 1010;
    static constexpr int64_t kPeriodMicroseconds = 6'000'000;

    // send reaches the units (the application's: "My Surfaces"'
    // SendBlinkSync); it runs on the task's thread holding no lock of the task.
    CQV2BlinkSyncTask(std::function<void()> send, std::unique_ptr<KyTickClock> clock);
    // Stop.
    ~CQV2BlinkSyncTask() override;

    // Starts the thread; the first send comes one period later.
    using KyThreadCrashReport::Start;
    // Ends the thread at once (a sleep ends early) and joins it.
    void Stop();

private:
    void Run() override;

    const std::function<void()> send_;
    const std::unique_ptr<KyTickClock> clock_;
};
