#include "CAppMonitorThread.h"

#include "DOF_WSWorkstation.h"
#include "WSLogCategories.h"
#include "platform/QLSLog.h"

CAppMonitorThread::CAppMonitorThread(DOF_WSWorkstation& service, std::unique_ptr<WSForegroundWindows> windows,
                                     std::unique_ptr<WSProcessFacts> facts, std::unique_ptr<KyTickClock> clock)
    : service_(service),
      windows_(std::move(windows)),
      facts_(facts != nullptr ? std::move(facts) : std::make_unique<WSSystemProcessFacts>()),
      clock_(clock != nullptr ? std::move(clock) : KyTickClock::MakeSteady())
{
    SetName("AppMon");
}

CAppMonitorThread::~CAppMonitorThread()
{
    Stop();
}

void CAppMonitorThread::Stop()
{
    stop_ = true;
    clock_->Interrupt();
    Join();
}

void CAppMonitorThread::Run()
{
    bindCount_ = service_.BindCount();
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategoryMonitor>, "App Monitor Task Starting...");
    if (windows_ == nullptr || !windows_->Available()) {
        QLS::Log(QLS::kTags<QLS::kInfo, kWSCategoryMonitor>,
                 "App Monitor: no X display, the focused application is not followed");
    } else {
        while (!stop_) {
            Tick();
            if (!clock_->SleepUntil(clock_->NowMicroseconds() + kPeriodMicroseconds))
                break;
        }
    }
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategoryMonitor>, "App Monitor Task Stopping...");
}

void CAppMonitorThread::Tick()
{
    bool newProcess = false;
    const uint64_t window = windows_->ForegroundWindow();
    if (window != previousWindow_) {
        const uint32_t processId = window != 0 ? windows_->WindowProcessId(window) : 0;
        if (processId != 0 && processId != lastProcessId_) {
            name_ = facts_->ImageName(processId);
            lastProcessId_ = processId;
            if (!name_.empty()) {
                QLS::Log(QLS::kTags<QLS::kInfo, kWSCategoryMonitor>, "App Monitor sees a new process in focus: %S %u",
                         name_, processId);
                newProcess = true;
            } else {
                QLS::Log(QLS::kTags<QLS::kInfo, kWSCategoryMonitor>,
                         "App Monitor sees a new process in focus but can't get name (64 bit process with 32 bit "
                         "build?): %u",
                         processId);
            }
        }
    }
    const int32_t bindCount = service_.BindCount();
    if (bindCount != bindCount_ && !name_.empty() && lastProcessId_ != 0) {
        QLS::Log(QLS::kTags<QLS::kInfo, kWSCategoryMonitor>, "App Monitor sees a new workstation bind: %S %u", name_,
                 lastProcessId_);
        service_.HandleFocusChanged(name_, lastProcessId_, false);
        bindCount_ = bindCount;
    } else if (newProcess) {
        service_.HandleFocusChanged(name_, lastProcessId_, false);
    }
    previousWindow_ = window;
}
