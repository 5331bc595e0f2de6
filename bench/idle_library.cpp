// Two razev_boundary peers at rest in the test namespace, and the memory a
// processor holds per fader control.
//  - P: a node, a processor and 4 fader controls; S: a node and a surface
//    with one fader, attached to P's node and assigned to P's first fader.
//    Once both have settled, every thread of each process is read from
//    /proc (voluntary and involuntary context switches: each wake-up of a
//    sleeping thread is one) over rounds of 10 s; the wake-ups per second
//    of each process, and of each thread name (with the number of threads
//    of that name), with the spread of the rounds. Logging stays as a fresh
//    settings folder leaves it: off, the log manager's collection thread
//    ticking as always.
//  - A third peer with a node and a processor adds 1,000 fader controls;
//    the growth of its heap in use (mallinfo2, asked of the peer through
//    its "heap" command) divided by the controls.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ThreadStats.h"
#include "bench/bench_support.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/peer/tests/PeerProcess.h"

namespace {

constexpr int kWaitMilliseconds = 60000;
constexpr int kRounds = 3;
constexpr int kRoundSeconds = 10;
// Time for discovery, attach and assignment traffic to end before counting.
constexpr int kSettleSeconds = 3;
constexpr int kProcessorFaders = 4;
constexpr int kMemoryControls = 1000;

void Require(bool condition, const std::string& what)
{
    if (!condition) {
        std::fprintf(stderr, "idle library benchmark: %s\n", what.c_str());
        std::exit(1);
    }
}

void Expect(PeerProcess& peer, const std::string& command)
{
    const std::string line = peer.Command(command, kWaitMilliseconds);
    Require(!line.empty() && Field(line, "status") == "0", command + ": " + line);
}

PeerProcess* StartPeer(const char* role, const std::string& home)
{
    return new PeerProcess(RAZEV_BOUNDARY_PATH, {"peer", role}, home);
}

void Quit(PeerProcess& peer)
{
    peer.Command("quit", kWaitMilliseconds);
    peer.CloseInput();
    peer.Wait();
}

// Wake-ups per second over one round, per thread name (the threads of one
// name summed) and in all.
struct Wakeups {
    double total = 0;
    std::map<std::string, double> byName;
    std::map<std::string, int> threads;  // how many threads bear the name
};

Wakeups Difference(const std::map<int, Bench::ThreadSwitches>& before,
                   const std::map<int, Bench::ThreadSwitches>& after, double seconds)
{
    Wakeups result;
    for (const auto& [tid, thread] : after) {
        const auto was = before.find(tid);
        const uint64_t earlier = was != before.end() ? was->second.switches : 0;
        const double rate = static_cast<double>(thread.switches - earlier) / seconds;
        result.total += rate;
        result.byName[thread.name] += rate;
        ++result.threads[thread.name];
    }
    return result;
}

void PrintWakeups(const char* who, const std::vector<Wakeups>& rounds)
{
    std::vector<double> totals;
    std::map<std::string, std::vector<double>> byName;
    const std::map<std::string, int>& threads = rounds.back().threads;
    for (const Wakeups& round : rounds) {
        totals.push_back(round.total);
        for (const auto& [name, rate] : round.byName)
            byName[name].push_back(rate);
    }
    const Bench::Spread total = Bench::SpreadOf(totals);
    std::printf("idle library process wake-ups per second, %s: %.1f  (rounds %.1f .. %.1f, %d rounds of %d s)\n", who,
                total.median, total.low, total.high, static_cast<int>(rounds.size()), kRoundSeconds);
    for (const auto& [name, rates] : byName) {
        const Bench::Spread s = Bench::SpreadOf(rates);
        const auto count = threads.find(name);
        std::printf("  %s thread \"%s\" (%d): %.1f per second  (rounds %.1f .. %.1f)\n", who, name.c_str(),
                    count != threads.end() ? count->second : 0, s.median, s.low, s.high);
    }
}

void IdleWakeups()
{
    KyTestSettingsHome pHome;
    KyTestSettingsHome sHome;
    std::unique_ptr<PeerProcess> p(StartPeer("processor", pHome.Folder()));
    std::unique_ptr<PeerProcess> s(StartPeer("surface", sHome.Folder()));
    Require(p->Ready() && s->Ready(), "a peer did not start");
    const std::string tag = std::to_string(::getpid());
    for (const std::string& command :
         {std::string("init"), std::string("node"), "persist 0 IdleP" + tag, "register 0 IdleProc" + tag,
          std::string("processor"), std::string("regproc 0 0")})
        Expect(*p, command);
    for (int i = 0; i < kProcessorFaders; ++i)
        Expect(*p, "control fader processor 0");
    for (const std::string& command :
         {std::string("init"), std::string("node"), "persist 0 IdleS" + tag, "register 0 IdleSurf" + tag,
          std::string("surface"), std::string("regsurf 0 0"), std::string("control fader surface 0")})
        Expect(*s, command);
    const std::string found =
        s->Command("find IdleP" + tag + " " + std::to_string(kWaitMilliseconds), 2 * kWaitMilliseconds);
    Require(Field(found, "status") == "0", found);
    const std::string node = Field(found, "browser");
    Expect(*s, "attach " + node + " 0 IdleClass IdleType");
    const std::string processor = s->Command("nodeproc " + node + " 0", kWaitMilliseconds);
    Require(Field(processor, "status") == "0", processor);
    const std::string fader = s->Command("pbone " + Field(processor, "browser") + " 0", kWaitMilliseconds);
    Require(Field(fader, "status") == "0", fader);
    Expect(*s, "cbassign " + Field(fader, "browser") + " 0");

    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    std::vector<Wakeups> pRounds, sRounds;
    for (int round = 0; round < kRounds; ++round) {
        const auto pBefore = Bench::ReadThreads(p->Pid());
        const auto sBefore = Bench::ReadThreads(s->Pid());
        const auto start = Bench::Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kRoundSeconds));
        const auto pAfter = Bench::ReadThreads(p->Pid());
        const auto sAfter = Bench::ReadThreads(s->Pid());
        const double seconds = std::chrono::duration<double>(Bench::Clock::now() - start).count();
        pRounds.push_back(Difference(pBefore, pAfter, seconds));
        sRounds.push_back(Difference(sBefore, sAfter, seconds));
    }
    PrintWakeups("P (node, processor, 4 faders)", pRounds);
    PrintWakeups("S (attached to P, one fader assigned)", sRounds);
    Quit(*s);
    Quit(*p);
}

int64_t HeapInUse(PeerProcess& peer)
{
    const std::string line = peer.Command("heap", kWaitMilliseconds);
    Require(Field(line, "status") == "0", "heap: " + line);
    return IntField(line, "inuse");
}

void MemoryPerFader()
{
    KyTestSettingsHome home;
    std::unique_ptr<PeerProcess> p(StartPeer("processor", home.Folder()));
    Require(p->Ready(), "the peer did not start");
    const std::string tag = std::to_string(::getpid());
    for (const std::string& command :
         {std::string("init"), std::string("node"), "persist 0 MemP" + tag, "register 0 MemProc" + tag,
          std::string("processor"), std::string("regproc 0 0")})
        Expect(*p, command);
    // One control first, so that what the first one sets up for all is not
    // counted.
    Expect(*p, "control fader processor 0");
    const int64_t before = HeapInUse(*p);
    for (int i = 0; i < kMemoryControls; ++i)
        Expect(*p, "control fader processor 0");
    const int64_t after = HeapInUse(*p);
    std::printf("processor memory per fader control, %d controls: %.2f KB  (heap in use %.1f MB -> %.1f MB)\n",
                kMemoryControls, static_cast<double>(after - before) / kMemoryControls / 1024.0,
                static_cast<double>(before) / 1048576.0, static_cast<double>(after) / 1048576.0);
    Quit(*p);
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "memory")
        MemoryPerFader();
    if (only.empty() || only == "wakeups")
        IdleWakeups();
    return 0;
}
