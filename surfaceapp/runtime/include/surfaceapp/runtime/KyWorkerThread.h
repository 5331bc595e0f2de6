// KyWorkerThread: a work queue with a thread of its own that runs its
// commands until the queue stops. The body runs under crash reporting: a
// fault or an escaping exception on it writes the crash report and ends the
// process.
#pragma once

#include <string>

#include "platform/KyThreadCrashReport.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

class KyWorkerThread : public KyWorkQueue, public KyThreadCrashReport {
public:
    explicit KyWorkerThread(const std::string& name);
    // Stops the queue (dropping what is pending) and joins the thread when
    // the owner has not done so.
    ~KyWorkerThread() override;

    // KyWorkQueue::Stop, and with wait the join of the thread as well.
    int32_t Stop(bool discardPending, bool wait, int32_t* stopSeq) override;
    using KyWorkQueue::Stop;

    void Run() override;
};
