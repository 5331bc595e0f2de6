// CWSPingTask: the thread "WSPing", which runs the service object's ping pass
// every 3333 ms on its tick clock until stopped.
#pragma once

#include <atomic>
#include <memory>

#include "platform/KyThreadCrashReport.h"
#include "platform/KyTickClock.h"

class DOF_WSWorkstation;

class CWSPingTask : public KyThreadCrashReport {
public:
    static constexpr int64_t kPeriodMicroseconds = 3333000;

    // clock null: the system's.
    explicit CWSPingTask(std::unique_ptr<KyTickClock> clock = nullptr);
    ~CWSPingTask() override;

    // Starts the thread on the service object; does nothing while it runs.
    void Start(DOF_WSWorkstation& service);
    // Ends the thread (at once, even inside its pause) and joins it.
    void Stop();
    void Run() override;

private:
    using KyThreadCrashReport::Start;

    std::unique_ptr<KyTickClock> clock_;
    DOF_WSWorkstation* service_ = nullptr;
    std::atomic<bool> stop_{false};
};
