// CNodeWorkerCalls: how a protocol node's operations reach the worker
// thread. An operation called on the worker runs at once; called on any
// other thread it is posted to the worker queue, to run there under the
// global application lock, and only while the node manager exists and still
// holds the node. The posted calls are kept so that the node's end cancels
// them together. Keyed calls keep one call waiting per key, the latest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class CKyNodeQV2;
class KyWorkQueueHelper;
class KyGatedWorkQueueHelper;

class CNodeWorkerCalls {
public:
    using Body = std::function<void(CKyNodeQV2&)>;

    explicit CNodeWorkerCalls(uint64_t serial);
    // Cancels what is still waiting (a call running now on another thread is
    // waited for).
    ~CNodeWorkerCalls();
    CNodeWorkerCalls(const CNodeWorkerCalls&) = delete;
    CNodeWorkerCalls& operator=(const CNodeWorkerCalls&) = delete;

    // On the worker thread: true.
    bool OnWorker() const;
    // The rule: body at once on the worker (under the global application
    // lock), else posted. The body gets the node only while the manager
    // holds it; a call for a node that left does nothing.
    void Run(Body body);
    // Always posted, also from the worker thread.
    void Post(Body body);
    // Posted as the waiting call of key: a call still waiting for that key is
    // replaced by this one.
    void PostKeyed(uint32_t key, Body body);
    // Posted calls not yet run.
    size_t PendingCount() const;
    void CancelAll();

private:
    // The body bound to the node's serial: it looks the node up when it runs.
    std::function<void()> Bound(Body body) const;

    const uint64_t serial_;
    const std::shared_ptr<KyWorkQueueHelper> helper_;
    const std::shared_ptr<KyGatedWorkQueueHelper> keyed_;
};
