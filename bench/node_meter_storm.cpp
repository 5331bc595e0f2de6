// A meter storm on a protocol node: 24 meters on each of 64 strips change
// every millisecond on a thread of their own, as the library's threads
// report them, and the node posts each change to the worker for its
// personalities. With one waiting call per meter the worker's pending
// commands stay at most one per meter; the reference posts one command per
// change. Beside the storm a probe posts an ordinary call to the node's
// worker every 2 ms (the road of a fader change) and times it from post to
// run, idle and in the storm. Rounds alternate in one process; the figures
// are the medians of the rounds with their smallest and largest value.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"

namespace {

constexpr int kStrips = 64;
constexpr int kMeters = 24;
constexpr int kRounds = 5;
constexpr auto kTick = std::chrono::milliseconds(1);
constexpr auto kRoundLength = std::chrono::milliseconds(300);
constexpr auto kProbeInterval = std::chrono::milliseconds(2);

class CountingPersonality : public CUnitPersonality {
public:
    uint32_t UnitType() const override { return 1; }
    int32_t BankSize() const override { return 8; }
    void OnStripUpdate(const CStripUpdate&) override { updates.fetch_add(1, std::memory_order_relaxed); }
    void OnNotice(const CPersonalityNotice&) override {}
    std::atomic<uint64_t> updates{0};
};

double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Times ordinary calls posted to the node's worker from post to run.
class LatencyProbe {
public:
    explicit LatencyProbe(CKyNodeQV2& node) : node_(node), thread_([this] { Run(); }) {}
    ~LatencyProbe() { Stop(); }
    void Stop()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
    }
    // The samples in microseconds; call once the worker ran what was posted.
    std::vector<double> Samples()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return samples_;
    }

private:
    void Run()
    {
        auto next = Bench::Clock::now();
        while (!stop_.load()) {
            const auto posted = Bench::Clock::now();
            node_.WorkerCalls().Post([this, posted](CKyNodeQV2&) {
                const double us = Bench::Microseconds(Bench::Clock::now() - posted);
                std::lock_guard<std::mutex> held(mutex_);
                samples_.push_back(us);
            });
            next += kProbeInterval;
            std::this_thread::sleep_until(next);
        }
    }

    CKyNodeQV2& node_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<double> samples_;
    std::thread thread_;
};

// The value below which that share of the samples lie (0 without samples).
double Percentile(std::vector<double> samples, double share)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, size_t(share * double(samples.size())));
    return samples[at];
}

struct Latency {
    double p50 = 0;
    double p99 = 0;
};

Latency LatencyOf(const std::vector<double>& samples)
{
    return {Percentile(samples, 0.50), Percentile(samples, 0.99)};
}

// A round without a storm: the probe alone.
Latency IdleRound(CKyNodeQV2& node, NodeTest::ManagerFixture& fixture)
{
    LatencyProbe probe(node);
    std::this_thread::sleep_for(kRoundLength);
    probe.Stop();
    fixture.OnWorker([] {});
    return LatencyOf(probe.Samples());
}

struct RoundResult {
    Latency latency;
    double maxPending = 0;
    double cpuPercent = 0;
    double updatesPerSecond = 0;
    double ticksPerSecond = 0;
    // CPU nanoseconds of the process per change posted.
    double cpuPerChange = 0;
};

// One round of the storm through post(strip, meter, level); the worker's
// backlog is drained before the CPU time is read.
template <typename Post>
RoundResult Storm(CKyNodeQV2& node, NodeTest::ManagerFixture& fixture, CountingPersonality& personality, Post post)
{
    RoundResult result;
    const uint64_t updatesBefore = personality.updates.load();
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = Bench::Clock::now();
    size_t maxPending = 0;
    int ticks = 0;
    LatencyProbe probe(node);
    std::thread storm([&] {
        auto next = start;
        int32_t level = 0;
        while (Bench::Clock::now() - start < kRoundLength) {
            ++level;
            for (int32_t strip = 0; strip < kStrips; ++strip) {
                for (int32_t meter = 0; meter < kMeters; ++meter)
                    post(strip, meter, level);
            }
            maxPending = std::max(maxPending, node.WorkerCalls().PendingCount());
            ++ticks;
            next += kTick;
            std::this_thread::sleep_until(next);
        }
    });
    storm.join();
    probe.Stop();
    result.ticksPerSecond = ticks / (Bench::Microseconds(Bench::Clock::now() - start) / 1e6);
    fixture.OnWorker([] {});
    result.latency = LatencyOf(probe.Samples());
    const double seconds = Bench::Microseconds(Bench::Clock::now() - start) / 1e6;
    result.maxPending = double(maxPending);
    const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
    result.cpuPercent = 100.0 * cpuSeconds / seconds;
    result.cpuPerChange = 1e9 * cpuSeconds / (double(ticks) * kStrips * kMeters);
    result.updatesPerSecond = double(personality.updates.load() - updatesBefore) / seconds;
    return result;
}

void PrintSpread(const char* label, const std::vector<double>& rounds, const char* note)
{
    const Bench::Spread s = Bench::SpreadOf(rounds);
    std::printf("%s: %.1f  (rounds %.1f .. %.1f, %zu rounds) %s\n", label, s.median, s.low, s.high, rounds.size(),
                note);
    std::fflush(stdout);
}

}  // namespace

int main()
{
    auto personality = std::make_shared<CountingPersonality>();
    CUnitPersonalities::Register(personality);
    NodeTest::Journal journal;
    NodeTest::ManagerFixture fixture(CNodeManagerSettings{NodeTest::FakeMakers(journal, {}), "", nullptr});
    fixture.Assign(NodeTest::App("bench", u"Storm", 1), std::make_shared<NodeTest::AppNodeState>());
    CKyNodeQV2* node = nullptr;
    fixture.OnWorker([&] { node = fixture.Manager().GetFocusedNode(); });
    if (node == nullptr) {
        std::printf("meter storm: no node\n");
        return 1;
    }

    std::vector<double> keyedPending, plainPending, keyedCpu, plainCpu, cpuRatios, keyedRate, keyedTicks, plainTicks,
        perChangeRatios, keyedPerChange, idleP50, idleP99, keyedP50, keyedP99, plainP50, plainP99;
    for (int round = 0; round < kRounds; ++round) {
        const Latency idle = IdleRound(*node, fixture);
        idleP50.push_back(idle.p50);
        idleP99.push_back(idle.p99);
        const RoundResult keyed =
            Storm(*node, fixture, *personality,
                  [node](int32_t strip, int32_t meter, int32_t level) { node->PostMeterLevel(strip, meter, level); });
        const RoundResult plain =
            Storm(*node, fixture, *personality, [node](int32_t strip, int32_t meter, int32_t level) {
                node->WorkerCalls().Post([strip, meter, level](CKyNodeQV2&) {
                    for (const auto& p : CUnitPersonalities::All())
                        p->OnStripUpdate({strip, CKyNodeQV2::kMeterLevelItem, meter, level, 0, 0, 0});
                });
            });
        keyedP50.push_back(keyed.latency.p50);
        keyedP99.push_back(keyed.latency.p99);
        plainP50.push_back(plain.latency.p50);
        plainP99.push_back(plain.latency.p99);
        keyedPending.push_back(keyed.maxPending);
        plainPending.push_back(plain.maxPending);
        keyedCpu.push_back(keyed.cpuPercent);
        plainCpu.push_back(plain.cpuPercent);
        cpuRatios.push_back(keyed.cpuPercent / std::max(plain.cpuPercent, 1e-9));
        perChangeRatios.push_back(keyed.cpuPerChange / std::max(plain.cpuPerChange, 1e-9));
        keyedPerChange.push_back(keyed.cpuPerChange);
        keyedRate.push_back(keyed.updatesPerSecond);
        keyedTicks.push_back(keyed.ticksPerSecond);
        plainTicks.push_back(plain.ticksPerSecond);
    }
    CUnitPersonalities::Unregister(personality.get());

    PrintSpread("meter storm pending commands max, one waiting per meter", keyedPending,
                "(24 meters x 64 strips = 1536 meters, 1 kHz; with the latency probe's calls)");
    PrintSpread("meter storm pending commands max, one per change", plainPending, "(reference)");
    Bench::PrintRatio("meter storm CPU one waiting per meter vs one per change", cpuRatios, "(process CPU)");
    Bench::PrintRatio("meter storm CPU per change one waiting per meter vs one per change", perChangeRatios,
                      "(process CPU / changes posted)");
    PrintSpread("meter storm CPU ns per change, one waiting per meter", keyedPerChange, "");
    PrintSpread("meter storm CPU percent of a core, one waiting per meter", keyedCpu, "");
    PrintSpread("meter storm CPU percent of a core, one per change", plainCpu, "(reference)");
    PrintSpread("meter storm ticks per second reached, one waiting per meter", keyedTicks, "(1000 asked)");
    PrintSpread("meter storm ticks per second reached, one per change", plainTicks, "(reference)");
    PrintSpread("meter storm notices per second, one waiting per meter", keyedRate,
                "(changes posted: 1536000 a second)");
    PrintSpread("meter storm call latency p50 us, idle", idleP50, "(post to run on the worker)");
    PrintSpread("meter storm call latency p99 us, idle", idleP99, "(post to run on the worker)");
    PrintSpread("meter storm call latency p50 us, one waiting per meter", keyedP50, "");
    PrintSpread("meter storm call latency p99 us, one waiting per meter", keyedP99, "");
    PrintSpread("meter storm call latency p50 us, one per change", plainP50, "(reference)");
    PrintSpread("meter storm call latency p99 us, one per change", plainP99, "(reference)");
    return 0;
}
