// CNodeWorkerCalls: how a protocol node's operations reach the worker
// thread. An operation called on the worker runs at once; called on any
// other thread it is posted to the worker queue, to run there under the
// global application lock, and only while the node manager exists and still
// holds the node. The posted calls are kept so that the node's end cancels
// them together. A stream of values by key keeps at most one call waiting
// per key, which reads the key's latest value when it runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/KyLock.h"

class CKyNodeQV2;
class KyWorkQueueHelper;

class CNodeWorkerCalls {
public:
    using Body = std::function<void(CKyNodeQV2&)>;
    using LatestBody = std::function<void(CKyNodeQV2&, uint32_t key, int32_t value)>;

    explicit CNodeWorkerCalls(uint64_t serial);
    // Cancels what is still waiting, waiting for nothing.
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
    // From any thread: value becomes the key's latest; when no call waits for
    // the key, one is posted, which runs body with the latest value of its
    // key. Takes only a leaf lock, never the worker's.
    void PostLatest(uint32_t key, int32_t value, LatestBody body);
    // Posted calls not yet run: those of Run and Post until they have run,
    // the keys of PostLatest while their call waits.
    size_t PendingCount() const;
    // Cancels what is still waiting; off the worker thread it also waits for
    // a call that runs now.
    void CancelAll();

private:
    // The body bound to the node's serial: it looks the node up when it runs.
    std::function<void()> Bound(Body body) const;

    struct Latest {
        std::atomic<int32_t> value{0};
        std::atomic<bool> waiting{false};
    };

    const uint64_t serial_;
    KyLock latestLock_{"node latest values"};
    std::unordered_map<uint32_t, std::unique_ptr<Latest>> latest_ KY_GUARDED_BY(latestLock_);
    std::atomic<size_t> latestWaiting_{0};
    const std::shared_ptr<KyWorkQueueHelper> helper_;
    const std::shared_ptr<KyWorkQueueHelper> latestHelper_;
};
