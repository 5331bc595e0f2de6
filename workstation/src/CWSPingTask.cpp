#include "CWSPingTask.h"

#include "DOF_WSWorkstation.h"
#include "WSLogCategories.h"
#include "platform/QLSLog.h"

CWSPingTask::CWSPingTask(std::unique_ptr<KyTickClock> clock)
    : clock_(clock != nullptr ? std::move(clock) : KyTickClock::MakeSteady())
{
    SetName("WSPing");
}

CWSPingTask::~CWSPingTask()
{
    Stop();
}

void CWSPingTask::Start(DOF_WSWorkstation& service)
{
    if (IsRunning())
        return;
    service_ = &service;
    KyThreadCrashReport::Start();
}

void CWSPingTask::Stop()
{
    stop_ = true;
    clock_->Interrupt();
    Join();
}

void CWSPingTask::Run()
{
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "Ping Task Starting...");
    while (!stop_) {
        service_->PingHosts();
        if (!clock_->SleepUntil(clock_->NowMicroseconds() + kPeriodMicroseconds))
            break;
    }
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "Ping Task Exiting...");
}
