// The "Periodic Update" thread at rest and at work, in one process with no
// network: its linked node is a stand-in that sends nothing.
//  - CPU time and wake-ups per second of an idle thread (both sides started,
//    one link, nothing queued: it sleeps until its reaping and heartbeat
//    deadlines) at intervals of 1 ms and 33 ms, each as a ratio to a bare
//    thread that waits on the same event with the interval as its limit and
//    does nothing else, the two run alternately;
//  - heap allocations per cycle, counted on every thread, for an idle cycle
//    and for a steady-state cycle that writes 100 changed primitives into a
//    batch.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/ThreadStats.h"
#include "bench/bench_support.h"
#include "platform/KyEvent.h"
#include "platform/KyTime.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/model/KyPrimitiveBatchLink.h"
#include "protocol/model/KyProcessorBatchSender.h"

namespace {

constexpr int32_t kPriority = 1015;

// A node of no kind: the thread walks its link and asks nothing of it.
class RestingNodeCalls final : public KyPeriodicUpdateThread::NodeCalls {
public:
    int32_t Kind(DOF_KyAppNode&) override { return 0; }
    std::pair<int32_t, int32_t> MeterLevels(DOF_KyAppNode&) override { return {0, 0}; }
    void PropagatePeerLevel(DOF_KyAppNode&, int32_t) override {}
    void SendMeterBatch(DOF_KyAppNode&) override {}
    bool HasMeters(DOF_KyAppNode&) override { return false; }
    void ReapSilentPeers(DOF_KyAppNode&) override {}
    void SendHeartbeat(DOF_KyAppNode&) override {}
    void ResetPeerTimeStamps(DOF_KyAppNode&) override {}
    // Takes the batch as the connection would, and sends nothing.
    bool SendBatch(DOF_KyAppNode&, int32_t, bool, uint32_t, const std::vector<uint8_t>& batch) override
    {
        sentBytes += batch.size();
        return true;
    }
    size_t sentBytes = 0;
};

// The thread only stores and hands back the node pointer.
DOF_KyAppNode* StandInNode()
{
    alignas(16) static char storage[16];
    return reinterpret_cast<DOF_KyAppNode*>(storage);
}

// A thread that waits on an auto-reset event with the interval as limit and
// does nothing when it wakes: the least a periodic thread can cost.
class BareWaiter {
public:
    explicit BareWaiter(int32_t milliseconds)
        : thread_([this, milliseconds] {
              tid_.store(::gettid());
              while (!stop_.load())
                  wake_.Wait(milliseconds);
          })
    {
        while (tid_.load() == 0)
            std::this_thread::yield();
    }
    ~BareWaiter()
    {
        stop_.store(true);
        wake_.Set();
        thread_.join();
    }
    pid_t Tid() const { return tid_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<pid_t> tid_{0};
    KyEvent wake_{1, 0};
    std::thread thread_;
};

struct Rate {
    double cpuMicrosecondsPerSecond = 0;
    double wakeupsPerSecond = 0;
};

Rate Measure(pid_t tid, std::chrono::milliseconds span)
{
    const Bench::ThreadStats before = Bench::ReadThreadStats(tid);
    const auto start = Bench::Clock::now();
    std::this_thread::sleep_for(span);
    const Bench::ThreadStats after = Bench::ReadThreadStats(tid);
    const double seconds = std::chrono::duration<double>(Bench::Clock::now() - start).count();
    return {static_cast<double>(after.cpuNanoseconds - before.cpuNanoseconds) / 1000.0 / seconds,
            static_cast<double>(after.switches - before.switches) / seconds};
}

void IdleThread(int32_t milliseconds, int rounds, std::chrono::milliseconds span)
{
    KyPeriodicUpdateThread thread(kPriority, true);
    thread.AddLink(StandInNode(), 1);
    thread.StartForProcessor();
    thread.StartForSurface();
    KyProcessorBatchSender::GetInstance().SetInterval(milliseconds);
    while (thread.GetThreadId() == 0)
        std::this_thread::yield();
    const pid_t tid = static_cast<pid_t>(thread.GetThreadId());
    BareWaiter bare(milliseconds);
    std::this_thread::sleep_for(span / 4);  // both settle into their pace

    std::vector<double> cpu, wakeups, cpuRatios, wakeupRatios;
    for (int round = 0; round < rounds; ++round) {
        Rate periodic, reference;
        if (round % 2 == 0) {
            periodic = Measure(tid, span);
            reference = Measure(bare.Tid(), span);
        } else {
            reference = Measure(bare.Tid(), span);
            periodic = Measure(tid, span);
        }
        cpu.push_back(periodic.cpuMicrosecondsPerSecond);
        wakeups.push_back(periodic.wakeupsPerSecond);
        cpuRatios.push_back(periodic.cpuMicrosecondsPerSecond / reference.cpuMicrosecondsPerSecond);
        wakeupRatios.push_back(periodic.wakeupsPerSecond / reference.wakeupsPerSecond);
    }
    thread.StopAndJoin();

    const Bench::Spread c = Bench::SpreadOf(cpu);
    const Bench::Spread w = Bench::SpreadOf(wakeups);
    std::printf("idle periodic thread CPU at %d ms: %.1f us per second  (rounds %.1f .. %.1f, %d rounds of %lld ms)\n",
                milliseconds, c.median, c.low, c.high, rounds, static_cast<long long>(span.count()));
    std::printf("idle periodic thread wake-ups at %d ms: %.1f per second  (rounds %.1f .. %.1f)\n", milliseconds,
                w.median, w.low, w.high);
    char label[80];
    std::snprintf(label, sizeof label, "idle periodic thread CPU at %d ms vs bare timed wait", milliseconds);
    Bench::PrintRatio(label, cpuRatios, "[the thread's CPU time over a thread that only waits, same limit]");
    std::snprintf(label, sizeof label, "idle periodic thread wake-ups at %d ms vs bare timed wait", milliseconds);
    Bench::PrintRatio(label, wakeupRatios, "[context switches of the thread over those of the bare waiter]");
}

// Allocations per cycle of a thread without its own thread, its cycles run
// here by hand; before each cycle, prepare runs.
template <class Prepare>
double AllocationsPerCycle(KyPeriodicUpdateThread& thread, int cycles, Prepare prepare)
{
    KyTime now;
    for (int i = 0; i < 100; ++i) {  // every buffer grows to its size first
        prepare(i);
        KyTime::Now(now);
        thread.RunCycles(now);
    }
    uint64_t counted = 0;
    for (int i = 0; i < cycles; ++i) {
        prepare(i);
        KyTime::Now(now);
        const uint64_t before = g_allocations.load();
        thread.RunCycles(now);
        counted += g_allocations.load() - before;
    }
    return static_cast<double>(counted) / cycles;
}

void Allocations()
{
    constexpr int kCycles = 5000;
    constexpr int kChanging = 100;
    KyPeriodicUpdateThread thread(kPriority, false);
    thread.AddLink(StandInNode(), 1);
    thread.StartForProcessor();
    thread.StartForSurface();

    const double idle = AllocationsPerCycle(thread, kCycles, [](int) {});
    std::printf("allocations per idle cycle: %.3f  [%d cycles, every thread counted]\n", idle, kCycles);

    KyProcessorBatchSender& sender = KyProcessorBatchSender::GetInstance();
    std::vector<KyPrimitiveBatchLink> links(kChanging);
    for (int i = 0; i < kChanging; ++i) {
        sender.SetControlId(links[static_cast<size_t>(i)], i + 1);
        sender.SetPrimitiveId(links[static_cast<size_t>(i)], 0);
    }
    // Each cycle every primitive changes its index; 100 records make two
    // batches, so the queue never empties and each cycle writes one. The
    // queueing before a cycle is counted apart.
    uint64_t queueing = 0;
    const double busy = AllocationsPerCycle(thread, kCycles, [&](int cycle) {
        const uint64_t before = g_allocations.load();
        for (KyPrimitiveBatchLink& link : links)
            sender.QueueIndex(link, static_cast<uint32_t>(cycle % 2), 0);
        queueing += g_allocations.load() - before;
    });
    std::printf("allocations per steady-state cycle with %d changing primitives: %.3f  [%d cycles]\n", kChanging, busy,
                kCycles);
    std::printf("allocations per queued index change: %.4f  [%d changes a cycle, warm-up included]\n",
                static_cast<double>(queueing) / ((kCycles + 100) * kChanging), kChanging);
    sender.Clear();
}

}  // namespace

int main()
{
    KyTestSettingsHome home;  // never the user's settings
    KyPeriodicUpdateThread::SetNodeCalls(std::make_unique<RestingNodeCalls>());
    IdleThread(1, 6, std::chrono::milliseconds(1000));
    IdleThread(33, 4, std::chrono::milliseconds(2000));
    Allocations();
    return 0;
}
