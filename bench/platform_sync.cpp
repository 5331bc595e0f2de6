// Costs of the platform's synchronisation: an uncontended scoped lock and an
// event ping-pong between two threads.
#include "platform/KyEvent.h"
#include "platform/KyLock.h"
#include "platform/KyThread.h"

#include <benchmark/benchmark.h>

#include <atomic>

static void BM_KyScopedLockUncontended(benchmark::State& state)
{
    KyLock lock("bench");
    int64_t counter = 0;
    for (auto _ : state) {
        KyScopedLock guard(lock);
        // Keeps the compiler from dropping the otherwise unused counter.
        benchmark::DoNotOptimize(++counter);
    }
}
BENCHMARK(BM_KyScopedLockUncontended);

static void BM_KyMutexRecursiveRelock(benchmark::State& state)
{
    KyMutex mutex("bench");
    // Held across the whole loop, so each timed Lock is a relock by the owning thread.
    mutex.Lock();
    for (auto _ : state) {
        mutex.Lock();
        mutex.Unlock();
    }
    mutex.Unlock();
}
BENCHMARK(BM_KyMutexRecursiveRelock);

namespace {
// Answers every ping with a pong until told to stop.
class PongThread : public KyThread {
public:
    KyEvent ping{1, 0};
    KyEvent pong{1, 0};
    std::atomic<bool> stop{false};
    PongThread() { SetName("bench pong"); }
    void Run() override
    {
        for (;;) {
            ping.Wait(-1);
            // Tested after the wait, so the ping that announces the stop gets no pong.
            if (stop.load())
                return;
            pong.Set();
        }
    }
};
}  // namespace

static void BM_KyEventPingPong(benchmark::State& state)
{
    PongThread partner;
    partner.Start();
    for (auto _ : state) {
        partner.ping.Set();
        partner.pong.Wait(-1);
    }
    // Set before the last ping: in the other order the thread could wake, read false and wait
    // again, and Join would hang.
    partner.stop = true;
    partner.ping.Set();
    partner.Join();
    // One item is a full round trip, two thread handovers.
    state.SetItemsProcessed(state.iterations());
}
// Wall time, since CPU time would leave out the time blocked in Wait.
BENCHMARK(BM_KyEventPingPong)->UseRealTime();

BENCHMARK_MAIN();
