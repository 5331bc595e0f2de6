#include "surfaceapp/hardware/CQV2BlinkSyncTask.h"

#include <utility>

#include "platform/QLSLog.h"
#include "platform/QLSLogManager.h"

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 128>;

}  // namespace

CQV2BlinkSyncTask::CQV2BlinkSyncTask(std::function<void()> send, std::unique_ptr<KyTickClock> clock)
    : send_(std::move(send)), clock_(std::move(clock))
{
    SetName("Blink Sync Thread");
    SetPriority(kPriority);
}

CQV2BlinkSyncTask::~CQV2BlinkSyncTask()
{
    Stop();
}

void CQV2BlinkSyncTask::Stop()
{
    clock_->Interrupt();
    Join();
}

void CQV2BlinkSyncTask::Run()
{
    {
        QLS::CLogWriterGuard guard;
        if (guard.Manager() != nullptr)
            guard.Manager()->GetContext()->SetName("blink sync");
    }
    QLS::Log(kTags, "thread staring...");
    // Each period counts from the end of the last send: a late wake-up does
    // not bring a second send straight after it.
    while (clock_->SleepUntil(clock_->NowMicroseconds() + kPeriodMicroseconds))
        send_();
}
