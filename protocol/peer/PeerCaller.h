// PeerCaller: the razevpeer thread "razevpeer calls" that calls one node
// browser's method 0 (GetContainedProcessorCount) over and over until it is
// stopped, counting the calls that succeeded and those that failed; it lets
// a test keep a peer busy while the other side stops.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/KyThread.h"

class IDOF_KyNodeLocal;

namespace RazevPeer {

class PeerCaller : public KyThread {
public:
    // The proxy must outlive the thread.
    explicit PeerCaller(IDOF_KyNodeLocal& proxy);
    // Stops and joins.
    ~PeerCaller() override;

    void Stop();
    void Run() override;

    uint64_t Succeeded() const { return succeeded_.load(); }
    uint64_t Failed() const { return failed_.load(); }

private:
    IDOF_KyNodeLocal& proxy_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> succeeded_{0};
    std::atomic<uint64_t> failed_{0};
};

}  // namespace RazevPeer
