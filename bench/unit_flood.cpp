// One unit flooding its link while another's fader moves, in one process
// over 127.0.0.1: two simulated units, their links' connection handlers on
// one worker queue, and units whose every delivered control costs a little
// work on the worker, as a personality's does.
//  - "good unit p99 under a flood vs idle": the p99 of the time from the
//    good simulator's write of a fader move to its delivery on the worker,
//    in rounds while the other unit sends 1,000,000 time-stamped fader
//    moves, against rounds with the other unit idle, alternately; the
//    median of the rounds' ratios.
//  - "flood RSS growth": the growth of the resident size, in MB, from
//    before the first flood to after the last one was taken.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/unitsim/SimHostile.h"
#include "surfaceapp/unitsim/SimUnit.h"

namespace {

constexpr int kRounds = 3;
constexpr int kMoves = 300;
constexpr uint32_t kFloodMessages = 1000000;
constexpr auto kMovePeriod = std::chrono::microseconds(2000);
constexpr auto kDeliveryCost = std::chrono::microseconds(20);
constexpr auto kWait = std::chrono::seconds(30);
constexpr uint8_t kGoodSection = 1;
constexpr uint8_t kFloodSection = 7;

void Require(bool condition, const std::string& what)
{
    if (!condition) {
        std::fprintf(stderr, "unit flood benchmark: %s\n", what.c_str());
        std::exit(1);
    }
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void Spin(std::chrono::microseconds cost)
{
    const auto until = Bench::Clock::now() + cost;
    while (Bench::Clock::now() < until) {
    }
}

// A unit whose controls cost kDeliveryCost each; the good one notes when
// each move (its value a sequence number) arrived.
class CostlyUnit : public LinkedUnit {
public:
    void Reset(int moves)
    {
        std::lock_guard<std::mutex> held(mutex_);
        arrived_.assign(size_t(moves), {});
        count_ = 0;
    }
    void OnControl(uint32_t section, uint32_t, uint32_t, int32_t value, uint32_t) override
    {
        Spin(kDeliveryCost);
        taken_.fetch_add(1);
        if (section != kGoodSection)
            return;
        std::lock_guard<std::mutex> held(mutex_);
        if (value >= 0 && size_t(value) < arrived_.size() && arrived_[size_t(value)] == Bench::Clock::time_point()) {
            arrived_[size_t(value)] = Bench::Clock::now();
            ++count_;
        }
    }
    void OnWheel(uint32_t, uint32_t, uint32_t, int32_t, int32_t) override {}
    void OnTrackball(uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void UpdateHeartbeat() override {}
    bool ProcessInfoReply(const UnitInfoRecord&) override { return false; }
    void ProcessPersistentStoreReply(const uint8_t*, int32_t) override {}
    void SetStatus(uint32_t, uint32_t) override {}

    int Count()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return count_;
    }
    std::vector<Bench::Clock::time_point> Arrived()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return arrived_;
    }
    std::atomic<uint64_t> taken_{0};

private:
    std::mutex mutex_;
    std::vector<Bench::Clock::time_point> arrived_;
    int count_ = 0;
};

class Link : public DeravuHWConnection {
public:
    using DeravuHWConnection::DeravuHWConnection;
    ~Link() override { Shutdown(); }
    uint32_t Unread() { return Socket().GetBufferedReadCount(); }
};

struct Unit {
    UnitSim::SimUnit sim{2, [](const std::string&) {}};
    std::shared_ptr<CostlyUnit> unit = std::make_shared<CostlyUnit>();
    std::unique_ptr<Link> link;

    void Connect()
    {
        sim.SetHeartbeat(false);
        Require(sim.Start(0), "a simulator did not listen");
        link = std::make_unique<Link>(2, 0, unit);
        Require(link->Connect(KySocketAddress(0x7F000001u, sim.Port())) == 0, "a link did not connect");
        const auto until = Bench::Clock::now() + kWait;
        while (!sim.Linked() && Bench::Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Require(sim.Linked(), "a simulator was never linked");
    }
};

// The p99 in microseconds of kMoves good fader moves, one every kMovePeriod.
double GoodMovesP99(Unit& good)
{
    good.unit->Reset(kMoves);
    std::vector<Bench::Clock::time_point> sent(static_cast<size_t>(kMoves));
    for (int i = 0; i < kMoves; ++i) {
        sent[size_t(i)] = Bench::Clock::now();
        Require(good.sim.SendMessage(0, {kGoodSection, 0, 0, i}), "a good move was not written");
        std::this_thread::sleep_for(kMovePeriod);
    }
    const auto until = Bench::Clock::now() + kWait;
    while (good.unit->Count() < kMoves && Bench::Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Require(good.unit->Count() == kMoves, "good moves were lost");
    const std::vector<Bench::Clock::time_point> arrived = good.unit->Arrived();
    std::vector<double> latencies;
    for (size_t i = 0; i < sent.size(); ++i)
        latencies.push_back(Bench::Microseconds(arrived[i] - sent[i]));
    return Bench::Percentile(latencies, 0.99);
}

}  // namespace

int main()
{
    KyWorkerThread worker("QV Worker Thread");
    worker.Start();
    KyWorkQueue::SetQueue(0, &worker);
    KyPublishGlobalAppLock(true);
    {
        Unit good;
        Unit flooding;
        good.Connect();
        flooding.Connect();
        const std::vector<uint8_t> flood =
            UnitSim::InputFlood(UnitSim::FloodKind::TimedControl, kFloodMessages, kFloodSection);
        GoodMovesP99(good);  // warms up
        const long before = ResidentKiB();
        std::vector<double> ratios;
        std::vector<double> idle;
        std::vector<double> flooded;
        for (int round = 0; round < kRounds; ++round) {
            idle.push_back(GoodMovesP99(good));
            std::thread sender([&] { Require(flooding.sim.SendRaw(flood, 4096), "the flood was not written"); });
            flooded.push_back(GoodMovesP99(good));
            sender.join();
            // The flood taken: its last move has reached the unit.
            const auto until = Bench::Clock::now() + kWait;
            uint64_t last = 0;
            while (Bench::Clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                const uint64_t now = flooding.unit->taken_.load();
                if (now == last && flooding.link->Unread() == 0)
                    break;
                last = now;
            }
            ratios.push_back(flooded.back() / idle.back());
        }
        const long after = ResidentKiB();
        const DeravuHWConnection::InputStats stats = flooding.link->GetInputStats();
        char note[200];
        std::snprintf(note, sizeof note,
                      "[p99 %.0f us under a flood, %.0f us idle; %llu merged, at most %zu kept, %zu waiting]",
                      Bench::Median(flooded), Bench::Median(idle), static_cast<unsigned long long>(stats.merged),
                      stats.mostKept, stats.mostWaiting);
        Bench::PrintRatio("good unit p99 under a flood vs idle", ratios, note);
        std::printf("flood RSS growth: %.1f MB\n", double(after - before) / 1024.0);
        std::fflush(stdout);
    }
    KyPublishGlobalAppLock(false);
    worker.Stop(false, true);
    KyWorkQueue::SetQueue(0, nullptr);
    return 0;
}
