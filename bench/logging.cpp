// QLS records per second written into a log context while the collection
// thread runs and formats every record (its output is discarded). The ring is
// large and drained between batches, so every measured call records in full.
#include "platform/QLSLog.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

constexpr int32_t kRingBytes = 64 << 20;
constexpr uint64_t kBatch = 1 << 20;  // records per drain, well below the high mark

std::atomic<uint64_t> g_lines{0};
void CountLine(const char*)
{
    g_lines.fetch_add(1, std::memory_order_relaxed);
}

struct Logging {
    explicit Logging(bool enabled)
    {
        QLS::Start();
        QLS::CLogManager::SetOutputCallback(&CountLine);
        QLS::CLogManager::SetTagEnabled(QLS::kInfo, true);
        QLS::SetEnabled(enabled);
        g_lines = 0;
    }
    ~Logging()
    {
        QLS::Stop();
        QLS::CLogManager::SetOutputCallback(&QLS::WriteStandardError);
    }
};

// Runs log(context, n) for each iteration, waiting (untimed) for the collector
// to empty the ring after every batch.
template <typename Write>
void Run(benchmark::State& state, Write write)
{
    Logging logging(true);
    QLS::CLogContext context("bench", kRingBytes, &std::malloc, &std::free);
    uint64_t n = 0;
    for (auto _ : state) {
        write(context, ++n);
        if (n % kBatch == 0) {
            state.PauseTiming();
            while (context.GetPending() != 0)
                std::this_thread::yield();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["dropping"] = context.IsDropping() ? 1 : 0;
}

void BM_LogInteger(benchmark::State& state)
{
    Run(state, [](QLS::CLogContext& c, uint64_t n) { c.LogMessage(QLS::kTags<QLS::kInfo>, "value %d", int(n)); });
}
BENCHMARK(BM_LogInteger);

void BM_LogMixed(benchmark::State& state)
{
    Run(state, [](QLS::CLogContext& c, uint64_t n) {
        c.LogMessage(QLS::kTags<QLS::kInfo, 20>, "node %s index %u gain %f", "Mixer", unsigned(n), 0.5);
    });
}
BENCHMARK(BM_LogMixed);

// A call while logging is switched off: one flag test.
void BM_LogDisabled(benchmark::State& state)
{
    Logging logging(false);
    for (auto _ : state)
        QLS::Log(QLS::kTags<QLS::kInfo>, "value %d", 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogDisabled);

}  // namespace

BENCHMARK_MAIN();
