/*
 * A work queue with a thread of its own, which sleeps on the semaphore between turns until a stop
 * command or StopNow ends its loop.
 */
#include "surfaceapp/runtime/KyWorkerThread.h"

#include "platform/KyProcess.h"

KyWorkerThread::KyWorkerThread(const std::string& name) : KyWorkQueue(name, nullptr, kWakeBySemaphore)
{
    SetName(name);
}

KyWorkerThread::~KyWorkerThread()
{
    if (IsRunning() && !IsOwnerThread()) {
        int32_t stopSeq = -1;
        KyWorkQueue::Stop(true, false, &stopSeq);
        // The queue was already closed and took no stop command, so the loop has to be ended
        // directly.
        if (stopSeq < 0)
            StopNow();
        Join();
    }
}

int32_t KyWorkerThread::Stop(bool discardPending, bool wait, int32_t* stopSeq)
{
    const int32_t status = KyWorkQueue::Stop(discardPending, wait, stopSeq);
    if (wait && !IsOwnerThread())
        Join();
    return status;
}

void KyWorkerThread::Run()
{
    SetOwnerThreadId(KyGetCurrentThreadId());
    while (ProcessCommands() != kStopped) {
    }
}
