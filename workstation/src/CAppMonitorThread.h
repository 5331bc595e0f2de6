// CAppMonitorThread: the thread "AppMon", which looks at the foreground
// window every 250 ms on its tick clock and hands each change of focused
// process, and each new bind of a surface application, to the service
// object's HandleFocusChanged.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "WSProcessFacts.h"
#include "platform/KyThreadCrashReport.h"
#include "platform/KyTickClock.h"
#include "workstation/WSForegroundWindows.h"

class DOF_WSWorkstation;

class CAppMonitorThread : public KyThreadCrashReport {
public:
    static constexpr int64_t kPeriodMicroseconds = 250000;

    // windows null: no desktop. facts null: this computer's. clock null: the
    // system's.
    CAppMonitorThread(DOF_WSWorkstation& service, std::unique_ptr<WSForegroundWindows> windows,
                      std::unique_ptr<WSProcessFacts> facts = nullptr, std::unique_ptr<KyTickClock> clock = nullptr);
    ~CAppMonitorThread() override;

    // Ends the thread (at once, even inside its pause) and joins it.
    void Stop();
    void Run() override;

private:
    // One look at the foreground window.
    void Tick();

    DOF_WSWorkstation& service_;
    std::unique_ptr<WSForegroundWindows> windows_;
    std::unique_ptr<WSProcessFacts> facts_;
    std::unique_ptr<KyTickClock> clock_;
    std::atomic<bool> stop_{false};
    // The thread's own state.
    int32_t bindCount_ = 0;
    std::u16string name_;
    uint32_t lastProcessId_ = 0;
    uint64_t previousWindow_ = 0;
};
