#include "CServiceWorkerQueue.h"

#include <utility>

#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"

CServiceWorkerQueue::CServiceWorkerQueue(const std::string& name) : worker_(std::make_unique<KyWorkerThread>(name))
{
    worker_->Start();
    KyWorkQueue::SetQueue(0, worker_.get());
}

CServiceWorkerQueue::~CServiceWorkerQueue()
{
    if (KyWorkQueue::GetQueue(0) == worker_.get())
        KyWorkQueue::SetQueue(0, nullptr);
    if (worker_->IsAccepting())
        worker_->Stop(true, false, nullptr);
    worker_->Join();
}

int32_t CServiceWorkerQueue::Post(std::function<void()> call)
{
    KyWorkQueue::CommandPtr command = std::make_shared<KyAutoWorkerCommand>(std::move(call));
    int32_t sequence = kNotPosted;
    worker_->PostCommand(command, &sequence, false);
    return sequence;
}

void CServiceWorkerQueue::Cancel(int32_t sequence)
{
    worker_->CancelCommand(sequence, false);
}

void CServiceWorkerQueue::WaitFor(int32_t sequence)
{
    worker_->WaitForCommand(sequence);
}
