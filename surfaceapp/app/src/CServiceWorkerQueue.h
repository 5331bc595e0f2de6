// CServiceWorkerQueue: the network service's worker queue, a KyWorkerThread
// entered as the process's well-known queue 0 while it lives. The calls
// posted to it run as they are; they take the locks they need themselves.
#pragma once

#include <memory>
#include <string>

#include "surfaceapp/service/include/QVApplication.h"

class KyWorkerThread;

class CServiceWorkerQueue : public QVWorkQueue {
public:
    // Creates the thread of that name, starts it and enters its queue as
    // queue 0.
    explicit CServiceWorkerQueue(const std::string& name);
    // Leaves queue 0, then stops the queue (dropping what is pending) unless
    // a stop is under way already, and joins the thread.
    ~CServiceWorkerQueue() override;
    CServiceWorkerQueue(const CServiceWorkerQueue&) = delete;
    CServiceWorkerQueue& operator=(const CServiceWorkerQueue&) = delete;

    int32_t Post(std::function<void()> call) override;
    void Cancel(int32_t sequence) override;
    void WaitFor(int32_t sequence) override;

private:
    std::unique_ptr<KyWorkerThread> worker_;
};
