// What the section tests share: the protocol library running for the whole
// program; a worker queue 0 ("QV Worker Thread") with the global
// application lock published; and FakeSectionNode, a node that records what
// its sections ask of it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "client/KyNode.h"
#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/sections/CSectionNode.h"

namespace SectionTest {

// The status the library's initialisation answered in this process.
int32_t InitializationStatus();

// Work queue 0 on a thread of its own, the global application lock
// published; undone in the reverse order.
class WorkerRig {
public:
    WorkerRig();
    ~WorkerRig();
    WorkerRig(const WorkerRig&) = delete;
    WorkerRig& operator=(const WorkerRig&) = delete;

    KyWorkerThread& Worker() { return worker_; }
    // Returns once every command posted before the call has run.
    void Flush();

private:
    KyWorkerThread worker_{"QV Worker Thread"};
};

// Holds the worker inside a command from Close until Open, so that what is
// posted meanwhile waits in the queue.
class WorkerGate {
public:
    void Close();
    void Open();

private:
    std::shared_ptr<KyEvent> entered_ = std::make_shared<KyEvent>(0, 0);
    std::shared_ptr<KyEvent> release_ = std::make_shared<KyEvent>(0, 0);
};

struct StripEvent {
    int32_t strip, item, a, b;
    bool operator==(const StripEvent& other) const
    {
        return strip == other.strip && item == other.item && a == other.a && b == other.b;
    }
};

class FakeSectionNode : public CSectionNode {
public:
    // Sections register with `libraryNode` when one is given.
    explicit FakeSectionNode(KyNode* libraryNode = nullptr) : libraryNode_(libraryNode) {}

    tERR RegisterSection(KySurface& section) override;
    void NotifyStrip(int32_t stripIndex, int32_t item, int32_t a, int32_t b) override;
    bool IsNodeFrozen() const override { return frozen_.load(); }
    void MarkStripStale(const tString& processorId) override;
    void AddResyncFlags(uint32_t bits) override { resyncFlags_.fetch_or(bits); }
    // Kept as a strip event (strip, meter, level, 0).
    void PostMeterLevel(int32_t strip, int32_t meter, int32_t level) override;

    void SetFrozen(bool frozen) { frozen_.store(frozen); }
    uint32_t ResyncFlags() const { return resyncFlags_.load(); }
    int Registrations();
    std::vector<StripEvent> StripEvents();
    std::vector<StripEvent> MeterLevels();
    std::vector<tString> StaleStrips();
    // Waits up to `limit` for a strip event equal to `wanted`.
    bool WaitForStripEvent(const StripEvent& wanted, std::chrono::milliseconds limit);

private:
    KyNode* const libraryNode_;
    std::atomic<bool> frozen_{false};
    std::atomic<uint32_t> resyncFlags_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    int registrations_ = 0;
    std::vector<StripEvent> events_;
    std::vector<StripEvent> meters_;
    std::vector<tString> stale_;
};

}  // namespace SectionTest
