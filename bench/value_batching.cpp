// Values between two razevpeer processes in the test namespace, a processor
// peer (P) and a surface peer (S) attached to it, their sliders paired:
//  - records per second from P's changes to S's applied values: a burst
//    that changes 100 or 1,000 primitives on P, timed until S shows every
//    value, at batch intervals of 1 ms and 33 ms, unicast and then over the
//    controls multicast group;
//  - wire calls per second that reach P while S drives one primitive with
//    1,000 requests a second, batched at 1 ms and 33 ms and unbatched;
//  - latency from a surface request to the surface's state event (P
//    confirms the request and sends the value back), p50 and p99, batched at
//    1 ms and 33 ms, and unbatched: a second pair of processes with batching
//    switched off on both sides, its rounds alternating with the batched
//    pair's.
// Each figure is one line with a fixed label.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/peer/tests/PeerProcess.h"

namespace {

constexpr int kSlider = 12;
constexpr int kStateChange = 43;
constexpr int kTableSize = 128;
constexpr int kWaitMilliseconds = 60000;
// A value that has not come back after this long counts as lost.
constexpr int kLostMilliseconds = 1000;

// A processor peer and a surface peer attached to it, each with its own
// settings folder, the surface's sliders paired with the processor's.
class PeerPair {
public:
    // batched false: both sides send every value at once.
    PeerPair(const char* name, bool batched) : name_(name)
    {
        for (PeerProcess* peer : {&p_, &s_}) {
            Require(peer->Ready(), "a peer did not start");
            if (!batched) {
                Expect(*peer, "setting UseBatchProcessorSends 0");
                Expect(*peer, "setting UseBatchSurfaceSends 0");
            }
            Expect(*peer, "init");
            Expect(*peer, "node");
        }
        const std::string persistence = std::string(name) + std::to_string(::getpid());
        Expect(p_, "persist 0 P" + persistence);
        const std::string registered = p_.Command("register 0 BenchProc");
        Require(Field(registered, "status") == "0", registered);
        Expect(p_, "processor");
        Expect(p_, "name proc 0 persist Strip0");
        Expect(p_, "regproc 0 0");
        Expect(s_, "persist 0 S" + persistence);
        Expect(s_, "register 0 BenchSurf");
        const std::string browsed = s_.Command("browse " + Field(registered, "instance"));
        Require(Field(browsed, "online") == "true", browsed);
        Expect(s_, "attach 0 0 MixClass MixType");
        Expect(s_, "surface");
        Expect(s_, "regsurf 0 0");
    }
    ~PeerPair()
    {
        for (PeerProcess* peer : {&s_, &p_}) {
            peer->Command("quit", 60000);
            peer->CloseInput();
            peer->Wait();
        }
    }

    // count more sliders on each side, paired, each of P's with a table that
    // reached S.
    void AddSliders(int count)
    {
        std::vector<std::string> processorHandles, surfaceHandles;
        for (int i = 0; i < count; ++i) {
            processorHandles.push_back(SliderHandle(p_, "proc"));
            surfaceHandles.push_back(SliderHandle(s_, "surf"));
        }
        // Sent all at once, then their results read: a round trip each would
        // make a thousand pairs slow to set up.
        std::vector<std::pair<PeerProcess*, std::string>> sent;
        for (int i = 0; i < count; ++i) {
            const std::string control = std::to_string(sliders_ + i);
            sent.emplace_back(&p_, p_.Send("ctlpeer " + control + " " + surfaceHandles[size_t(i)]));
            sent.emplace_back(&s_, s_.Send("ctlpeer " + control + " " + processorHandles[size_t(i)]));
            sent.emplace_back(&p_, p_.Send("primtable " + control + " 0 int " + std::to_string(kTableSize)));
        }
        for (auto& [peer, sequence] : sent) {
            const std::string line = peer->Result(sequence, kWaitMilliseconds);
            Require(Field(line, "status") == "0" && !line.empty(), "pairing: " + line);
        }
        Expect(p_, "via 0 control " + surfaceHandles.back());  // S took every table in
        sliders_ += count;
    }

    // Both sides' batch interval (node command 7).
    void SetInterval(int milliseconds)
    {
        for (PeerProcess* peer : {&p_, &s_}) {
            Expect(*peer, "command 0 7 " + std::to_string(milliseconds) + " 0");
            const std::string info = peer->Command("batchinfo");
            Require(IntField(info, "interval") == milliseconds, info);
        }
    }

    // From now on P's batches go out over the controls multicast group: S's
    // node sets attribute 97, which reaches P as a node message.
    void UseMulticast()
    {
        Expect(s_, "setattr node 0 97 1");
        for (int i = 0; i < 1000 && Field(p_.Command("batchinfo"), "multicast") != "true"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Require(Field(p_.Command("batchinfo"), "multicast") == "true", "P never turned to multicast");
    }

    // Records per second of one burst: primitive 0 of the first count
    // sliders set to index on P, until S shows them all.
    double BurstRecordsPerSecond(int count, int index)
    {
        const std::string range = "0 " + std::to_string(count) + " " + std::to_string(index);
        const std::string set = p_.Command("setmany " + range);
        Require(Field(set, "status") == "0", set);
        const std::string waited =
            ResultDraining(s_, s_.Send("waitmany " + range + " " + std::to_string(kWaitMilliseconds)), p_);
        Require(Field(waited, "status") == "0", std::string(name_) + " burst: " + waited);
        const double microseconds = static_cast<double>(IntField(waited, "done") - IntField(set, "before"));
        return count * 1e6 / microseconds;
    }

    // Microseconds from S's request for index to S's state event with it;
    // a negative number when the event did not come within a second. Only
    // an event after the request counts: S's earlier events with the same
    // index (a drive's, for one) are not waited for.
    double RequestLatency(int index)
    {
        Drain(p_);
        const std::string asked = s_.Command("reqtimed 0 0 " + std::to_string(index));
        Require(Field(asked, "status") == "0", asked);
        const long long before = IntField(asked, "before");
        const std::string event = WaitLineDraining(
            s_,
            [&](const std::string& line) {
                return Field(line, "kind") == "primitive" && Field(line, "holder") == "surface" &&
                       IntField(line, "event") == kStateChange && IntField(line, "index") == index &&
                       IntField(line, "t") >= before;
            },
            p_, kLostMilliseconds);
        if (event.empty())
            return -1;
        return static_cast<double>(IntField(event, "t") - before);
    }

    // Requests that reached P per second while S drove primitive 0 of
    // slider 0 at rate for the span.
    double WireCallsPerSecond(int rate, int requests)
    {
        // The lines so far, all read: what P prints next is counted.
        Expect(p_, "batchinfo");
        const size_t mark = p_.Lines().size();
        const std::string driven =
            ResultDraining(s_, s_.Send("drive 0 0 " + std::to_string(rate) + " " + std::to_string(requests)), p_);
        Require(Field(driven, "status") == "0", driven);
        // The last batched flush and P's handling of it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Expect(p_, "batchinfo");
        size_t calls = 0;
        for (size_t i = mark; i < p_.Lines().size(); ++i) {
            const std::string& line = p_.Lines()[i];
            calls += Field(line, "kind") == "primitive" && Field(line, "holder") == "processor" &&
                     IntField(line, "event") == kStateChange;
        }
        return static_cast<double>(calls) * 1e6 / static_cast<double>(IntField(driven, "microseconds"));
    }

private:
    // Reads what peer printed so far: a peer whose output is not read stops
    // once the pipe is full, holding whatever it holds while it prints.
    static void Drain(PeerProcess& peer)
    {
        peer.WaitLine([](const std::string&) { return false; }, 1);
    }
    // The first line of peer that matches, other's output read meanwhile;
    // empty after milliseconds.
    static std::string WaitLineDraining(PeerProcess& peer, const std::function<bool(const std::string&)>& match,
                                        PeerProcess& other, int milliseconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string line = peer.WaitLine(match, 1);
            if (!line.empty())
                return line;
            Drain(other);
        }
        return {};
    }
    // The result line of the command with that sequence number, other's
    // output read meanwhile; empty after kWaitMilliseconds.
    static std::string ResultDraining(PeerProcess& peer, const std::string& sequence, PeerProcess& other)
    {
        if (sequence.empty())
            return {};
        return WaitLineDraining(
            peer,
            [&](const std::string& line) { return Field(line, "kind") == "result" && Field(line, "seq") == sequence; },
            other, kWaitMilliseconds);
    }
    static void Require(bool condition, const std::string& what)
    {
        if (!condition) {
            std::fprintf(stderr, "value batching benchmark: %s\n", what.c_str());
            std::exit(1);
        }
    }
    static void Expect(PeerProcess& peer, const std::string& command)
    {
        const std::string line = peer.Command(command, kWaitMilliseconds);
        Require(!line.empty() && Field(line, "status") == "0", command + ": " + line);
    }
    static std::string SliderHandle(PeerProcess& peer, const char* holder)
    {
        const std::string line = peer.Command(std::string("control ") + holder + " 0 " + std::to_string(kSlider));
        Require(Field(line, "status") == "0", line);
        const std::string handle = Field(line, "handle");
        Require(!handle.empty(), "no handle: " + line);
        return std::to_string(IntField(handle, "nodeId")) + " " + std::to_string(IntField(handle, "index")) + " " +
               std::to_string(IntField(handle, "serial"));
    }

    const char* name_;
    KyTestSettingsHome pHome_;
    KyTestSettingsHome sHome_;
    PeerProcess p_{"processor", pHome_.Folder()};
    PeerProcess s_{"surface", sHome_.Folder()};
    int sliders_ = 0;
};

void PrintPercentiles(const char* mode, const std::vector<double>& samples, int lost)
{
    std::printf("value p50 %s: %.0f us  [%zu requests answered]\n", mode, Bench::Percentile(samples, 0.5),
                samples.size());
    std::printf("values lost %s: %d  [no state event within %d ms]\n", mode, lost, kLostMilliseconds);
    std::printf("value p99 %s: %.0f us\n", mode, Bench::Percentile(samples, 0.99));
    std::fflush(stdout);
}

}  // namespace

int main()
{
    // A peer that ended is reported by the read of its answer, not by a
    // signal for the write to its input.
    ::signal(SIGPIPE, SIG_IGN);
    PeerPair batched("BenchBatched", true);
    PeerPair direct("BenchDirect", false);
    batched.AddSliders(1000);
    direct.AddSliders(1);
    int next = 0;  // every request and burst asks for a value that differs from the last
    const auto nextIndex = [&next] { return 10 + (next++ % 100); };

    // Latency and wire calls, the batched pair's rounds alternating with the
    // unbatched pair's.
    constexpr int kRounds = 6;
    for (const int interval : {1, 33}) {
        batched.SetInterval(interval);
        const int perRound = interval == 1 ? 100 : 30;
        std::vector<double> batchedSamples, directSamples;
        int batchedLost = 0, directLost = 0;
        const auto sample = [&](PeerPair& pair, std::vector<double>& samples, int& lost) {
            const double microseconds = pair.RequestLatency(nextIndex());
            if (microseconds < 0)
                ++lost;
            else
                samples.push_back(microseconds);
        };
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < perRound; ++i)
                sample(batched, batchedSamples, batchedLost);
            for (int i = 0; i < perRound; ++i)
                sample(direct, directSamples, directLost);
        }
        char mode[32];
        std::snprintf(mode, sizeof mode, "at %d ms", interval);
        PrintPercentiles(mode, batchedSamples, batchedLost);
        PrintPercentiles("unbatched", directSamples, directLost);
        std::printf("value p99 at %d ms vs unbatched: %.2f\n", interval,
                    Bench::Percentile(batchedSamples, 0.99) / Bench::Percentile(directSamples, 0.99));

        constexpr int kRate = 1000;
        constexpr int kRequests = 2000;
        std::printf("wire calls per second at 1 kHz, batched at %d ms: %.0f\n", interval,
                    batched.WireCallsPerSecond(kRate, kRequests));
        std::printf("wire calls per second at 1 kHz, unbatched: %.0f\n", direct.WireCallsPerSecond(kRate, kRequests));
        std::fflush(stdout);
    }

    // Records per second, unicast first: the multicast flag stays once set.
    constexpr int kBursts = 5;
    for (const char* way : {"unicast", "multicast"}) {
        if (std::string(way) == "multicast")
            batched.UseMulticast();
        for (const int interval : {1, 33}) {
            batched.SetInterval(interval);
            for (const int count : {100, 1000}) {
                std::vector<double> rates;
                for (int burst = 0; burst < kBursts; ++burst)
                    rates.push_back(batched.BurstRecordsPerSecond(count, nextIndex()));
                const Bench::Spread spread = Bench::SpreadOf(rates);
                std::printf("records per second, %d primitives at %d ms, %s: %.0f  (bursts %.0f .. %.0f, %d bursts)\n",
                            count, interval, way, spread.median, spread.low, spread.high, kBursts);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
