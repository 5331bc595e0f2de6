// Discovery between razevpeer processes in the test namespace: a processor
// peer (P) with one node and a filler peer whose nodes are published beside
// it, 10 and then 50 nodes on the link; round after round a new surface peer
// registers its node, finds P's node and attaches it.
//  - "surface find and attach with N nodes published: M ms": from the
//    surface's browse of P's node until its attach answered;
//  - "surface start, find and attach with N nodes published: M ms": the
//    same from the surface's library start;
//  - "idle surface threads with N records on the link: T", counted a second
//    after the attach, and the same for P.
// Each figure is one line with a fixed label: the median of the rounds, then
// the smallest and the largest.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/peer/tests/PeerProcess.h"

namespace {

constexpr int kRounds = 7;
constexpr int kWaitMilliseconds = 30000;

[[noreturn]] void Fail(const std::string& what)
{
    std::printf("discovery benchmark failed: %s\n", what.c_str());
    std::exit(1);
}

void Expect(PeerProcess& peer, const std::string& command)
{
    const std::string line = peer.Command(command, kWaitMilliseconds);
    if (line.empty() || IntField(line, "status") != 0 || Field(line, "status").empty())
        Fail("\"" + command + "\" answered \"" + line + "\"");
}

double Milliseconds(Bench::Clock::duration d)
{
    return Bench::Microseconds(d) / 1000.0;
}

void Print(const char* label, int nodes, const std::vector<double>& rounds, const char* unit)
{
    const Bench::Spread s = Bench::SpreadOf(rounds);
    std::printf("%s %d %s: %.0f %s (smallest %.0f, largest %.0f, %zu rounds)\n", label, nodes, "nodes published",
                s.median, unit, s.low, s.high, rounds.size());
}

// Publishes count more nodes from the filler peer.
void PublishNodes(PeerProcess& filler, int& published, int count)
{
    for (int i = 0; i < count; ++i, ++published) {
        Expect(filler, "node");
        Expect(filler, "persist " + std::to_string(published) + " Filler" + std::to_string(getpid()) + "n" +
                           std::to_string(published));
        Expect(filler, "register " + std::to_string(published) + " FillerApp");
    }
}

void MeasureAt(int nodes, const std::string& instance, PeerProcess& p)
{
    std::vector<double> findAttach;
    std::vector<double> fromStart;
    std::vector<double> surfaceThreads;
    std::vector<double> processorThreads;
    int failedBrowses = 0;
    int failedAttaches = 0;
    for (int round = 0; round < kRounds; ++round) {
        KyTestSettingsHome home;
        PeerProcess s("surface", home.Folder());
        if (!s.Ready())
            Fail("a surface peer did not start");
        const auto start = Bench::Clock::now();
        Expect(s, "init");
        Expect(s, "node");
        Expect(s, "persist 0 BenchSurf" + std::to_string(getpid()) + "r" + std::to_string(round));
        Expect(s, "register 0 SurfApp");
        // A browser that did not come online in its wait is made again.
        const auto browse = Bench::Clock::now();
        std::string browsed;
        while (Field(browsed, "online") != "true") {
            if (Bench::Clock::now() - browse > std::chrono::milliseconds(kWaitMilliseconds))
                Fail("the surface did not find P's node: " + browsed);
            if (!browsed.empty())
                ++failedBrowses;
            browsed = s.Command("browse " + instance, kWaitMilliseconds);
        }
        // An attach that failed is tried again (counted).
        while (IntField(s.Command("attach " + Field(browsed, "browser") + " 0 MixClass MixType", kWaitMilliseconds),
                        "status") != 0) {
            ++failedAttaches;
            if (Bench::Clock::now() - browse > std::chrono::milliseconds(kWaitMilliseconds))
                Fail("the surface did not attach P's node");
        }
        const auto attached = Bench::Clock::now();
        findAttach.push_back(Milliseconds(attached - browse));
        fromStart.push_back(Milliseconds(attached - start));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        surfaceThreads.push_back(static_cast<double>(s.ThreadCount()));
        processorThreads.push_back(static_cast<double>(p.ThreadCount()));
    }
    Print("surface find and attach with", nodes, findAttach, "ms");
    Print("surface start, find and attach with", nodes, fromStart, "ms");
    Print("idle surface threads with", nodes, surfaceThreads, "threads");
    Print("idle processor threads with", nodes, processorThreads, "threads");
    std::printf("browsers not online in their wait with %d nodes published: %d\n", nodes, failedBrowses);
    std::printf("failed attaches with %d nodes published: %d\n", nodes, failedAttaches);
}

}  // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ::signal(SIGPIPE, SIG_IGN);
    KyTestSettingsHome pHome;
    KyTestSettingsHome fillerHome;
    PeerProcess p("processor", pHome.Folder());
    PeerProcess filler("processor", fillerHome.Folder());
    if (!p.Ready() || !filler.Ready())
        Fail("a peer did not start");
    Expect(p, "init");
    Expect(p, "node");
    Expect(p, "persist 0 BenchProc" + std::to_string(getpid()));
    const std::string registered = p.Command("register 0 ProcApp", kWaitMilliseconds);
    const std::string instance = Field(registered, "instance");
    if (IntField(registered, "status") != 0 || instance.empty())
        Fail("P's node was not registered: " + registered);
    Expect(p, "answer 48 7");
    Expect(filler, "init");

    int published = 0;
    PublishNodes(filler, published, 9);
    MeasureAt(10, instance, p);
    PublishNodes(filler, published, 40);
    MeasureAt(50, instance, p);
    return 0;
}
