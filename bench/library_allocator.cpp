// Throughput of the protocol library's heap through its allocator exports
// (bound by the client's generated callers, as a client sees them) with 1 to
// 8 threads, as a ratio to the C runtime's malloc/free doing the same work,
// the two run alternately in the same process. Each thread keeps a window of
// live blocks of mixed sizes and replaces one per step.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "client/RazevExports.h"

namespace {

using Bench::Clock;

constexpr size_t kSizes[] = {16, 32, 48, 64, 96, 128, 256, 512, 24, 40, 1024, 80};
constexpr size_t kWindow = 64;
constexpr int kStepsPerThread = 1000000;

struct Heap {
    void* (*allocate)(size_t);
    void (*release)(void*);
};

const Heap kExports = {[](size_t n) { return RazevExports::RazevMemoryAllocatorRazevNew(n); },
                       [](void* p) { RazevExports::RazevMemoryAllocatorRazevDelete(p); }};
const Heap kRuntime = {[](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); }};

// One thread's work: steps replacements in a window of live blocks, each
// block written once so that it is really handed out. False when the heap
// gave no block.
bool Churn(const Heap& heap, int steps, size_t seed)
{
    void* window[kWindow] = {};
    bool ok = true;
    for (int i = 0; i < steps; ++i) {
        const size_t slot = (size_t(i) * 7 + seed) % kWindow;
        heap.release(window[slot]);
        const size_t size = kSizes[(size_t(i) + seed) % std::size(kSizes)];
        auto* block = static_cast<unsigned char*>(heap.allocate(size));
        ok = ok && block != nullptr;
        if (block != nullptr)
            block[0] = block[size - 1] = static_cast<unsigned char>(i);
        window[slot] = block;
    }
    for (void* block : window)
        heap.release(block);
    return ok;
}

// Allocations plus frees per second of threads threads churning at once,
// timed from their common start to the last one's end (creation excluded).
double OperationsPerSecond(const Heap& heap, int threads)
{
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            ready.fetch_add(1);
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            if (!Churn(heap, kStepsPerThread, size_t(t) * 13))
                ok = false;
        });
    }
    while (ready.load() != threads)
        std::this_thread::yield();
    const auto start = Clock::now();
    go.store(true, std::memory_order_release);
    for (std::thread& w : workers)
        w.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok)
        return -1;
    return 2.0 * kStepsPerThread * threads / seconds;
}

}  // namespace

int main()
{
    // Binds the exports and loads the library before anything is timed.
    if (!Churn(kExports, 1000, 0)) {
        std::fprintf(stderr, "the library's allocator exports are not available\n");
        return 1;
    }
    Churn(kRuntime, 1000, 0);

    constexpr int kRounds = 9;
    for (int threads : {1, 2, 4, 8}) {
        std::vector<double> ratios, ours, runtime;
        for (int round = 0; round < kRounds; ++round) {
            // The order swaps every round, so that a change of load meets both alike.
            double a = 0, b = 0;
            if (round % 2 == 0) {
                a = OperationsPerSecond(kExports, threads);
                b = OperationsPerSecond(kRuntime, threads);
            } else {
                b = OperationsPerSecond(kRuntime, threads);
                a = OperationsPerSecond(kExports, threads);
            }
            if (a <= 0 || b <= 0) {
                std::fprintf(stderr, "an allocation failed\n");
                return 1;
            }
            ratios.push_back(a / b);
            ours.push_back(a / 1e6);
            runtime.push_back(b / 1e6);
        }
        char label[80], note[200];
        std::snprintf(label, sizeof label, "allocator exports vs malloc/free, %d thread%s", threads,
                      threads == 1 ? "" : "s");
        std::snprintf(note, sizeof note,
                      "[operations/s of the exports over malloc/free; %.2f M vs %.2f M operations/s; %d steps per "
                      "thread]",
                      Bench::Median(ours), Bench::Median(runtime), kStepsPerThread);
        Bench::PrintRatio(label, ratios, note);
    }
    return 0;
}
