// Values through the exported interface between razev_boundary peers in
// the test namespace: a processor peer (P) and surface peers (S) whose
// fader each S assigned to P's fader through a control browser.
//  - P's KyPrimitiveControlSetCurrentIndex until S's primitive callback,
//    with P's batched sends off, batched at 1 ms and batched at 33 ms:
//    latency p50 and p99 of values spaced further apart than the interval,
//    so that each one travels in a batch of its own; how many of them S
//    never saw; and the rate at which S's callback sees values over a
//    sustained run in which P sets 10,000 values, asking for one every
//    100 us (its sleeps make that about 6,000 a second; the line gives the
//    rate P reached). A batching sender keeps only the last value of a
//    primitive per interval, so batched that rate is about one value per
//    cycle by design: S sees the latest value once a cycle, not every value
//    P set.
//  - The reference of the unbatched values: one plain send() per value of a
//    TCP connection between this process and a child process, spaced as the
//    unbatched values, its rounds alternating with theirs; the ratios of
//    the unbatched p50 and p99 to it.
//  - P's values, unbatched, until the last of 10 surface peers saw each.
//  - S's KyPrimitiveControlRequestToChangeIndex until P's primitive
//    callback, with and without P's confirmation callback.
// A figure that names an interval sets both "SurfaceBatchSendInterval" and
// "ProcessorBatchSendInterval" for both peers (a process with a processor
// and no surface runs its batched sends at the surface side's interval).
// Run with the argument "wrappers", the same figures (but the 10 surfaces)
// come from the two programs written on the wrapper classes
// (razev_wrapper_app as P, razev_wrapper_surface as S), which reach the same
// exports through the wrapper methods; without it from razev_boundary peers.
// With the argument "fan", only the figure of the 10 surfaces.
// Both peers stamp their lines with the system's monotonic clock, which the
// processes share. Rounds of the configurations alternate. Each figure is
// one line with a fixed label; a batched figure is followed by its ratio to
// the unbatched figure of the same rounds.
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/PeerSettings.h"
#include "bench/RawOneWay.h"
#include "bench/bench_support.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/peer/tests/PeerProcess.h"

namespace {

constexpr int kWaitMilliseconds = 60000;
// A value that has not arrived this long after the last one was sent counts
// as lost.
constexpr int kSettleMilliseconds = 1000;
// A round's arrivals are read until S's callback has been silent this long
// (well above the longest interval), so that no late arrival is missed.
constexpr int kQuietMilliseconds = 200;
// Room for the longest run of distinct indices.
constexpr int kTableSize = 16384;
// Latency: values spaced further apart than the interval.
constexpr int kSpacedValues = 100;
// Throughput: a sustained run of values, one every 100 us or as soon after
// as P's sleep ends.
constexpr int kSustainedValues = 10000;
constexpr int kSustainedGapMicroseconds = 100;
constexpr int kRounds = 3;
// The surface peers of the fan-out figure, and the spacing of its values
// (that of the unbatched values).
constexpr int kFanOutSurfaces = 10;
constexpr int kFanSpacingMicroseconds = 5000;
// The slice in which one peer's output is read while the other works.
constexpr int kSliceMilliseconds = 5;

void Require(bool condition, const std::string& what)
{
    if (!condition) {
        std::fprintf(stderr, "browser values benchmark: %s\n", what.c_str());
        std::exit(1);
    }
}

void StoreBatchSetting(const std::string& home, const std::string& name, const std::string& value)
{
    Require(Bench::StoreQVSetting(home, name, value), "cannot store " + name);
}

// The times of one round of values, by their place in the round.
struct Round {
    std::vector<int64_t> sent;   // microseconds, per value in order
    std::map<int, int64_t> got;  // place -> first arrival at the last receiver to see it
};

// The two programs a pair runs: two razev_boundary peers, or the wrapper
// programs.
bool g_wrappers = false;

PeerProcess* StartPeer(bool processor, const std::string& home)
{
    if (g_wrappers)
        return new PeerProcess(processor ? RAZEV_WRAPPER_APP_PATH : RAZEV_WRAPPER_SURFACE_PATH, {}, home);
    return new PeerProcess(RAZEV_BOUNDARY_PATH, {"peer", processor ? "processor" : "surface"}, home);
}

// One surface peer with its own settings folder.
struct Surface {
    KyTestSettingsHome home;
    std::unique_ptr<PeerProcess> peer;
};

class BoundaryPair {
public:
    // batchInterval: 0 P's batched sends off, else both peers' batch
    // intervals in milliseconds. surfaces: the surface peers (razev_boundary
    // only; the wrapper programs make one).
    BoundaryPair(const char* name, int batchInterval, int surfaces = 1) : name_(name)
    {
        for (int i = 0; i < (g_wrappers ? 1 : surfaces); ++i) {
            surfaces_.push_back(std::make_unique<Surface>());
            Surface& surface = *surfaces_.back();
            for (const std::string& home : {pHome_.Folder(), surface.home.Folder()}) {
                if (batchInterval == 0) {
                    StoreBatchSetting(home, "UseBatchProcessorSends", "0");
                    continue;
                }
                for (const char* setting : {"SurfaceBatchSendInterval", "ProcessorBatchSendInterval"})
                    StoreBatchSetting(home, setting, std::to_string(batchInterval));
            }
            surface.peer.reset(StartPeer(false, surface.home.Folder()));
            Require(surface.peer->Ready(), "a surface peer did not start");
        }
        Require(p_.Ready(), "the processor peer did not start");
        const std::string tag = name_ + std::to_string(::getpid());
        if (g_wrappers) {
            SetUpWrappers(tag);
            return;
        }
        for (const std::string& command :
             {std::string("init"), std::string("node"), "persist 0 P" + tag, "register 0 BenchProc" + tag,
              std::string("processor"), std::string("regproc 0 0"), std::string("control fader processor 0"),
              std::string("prim 0 0"), "primtable 0 " + std::to_string(kTableSize)})
            Expect(p_, command);
        for (size_t i = 0; i < surfaces_.size(); ++i) {
            PeerProcess& s = *surfaces_[i]->peer;
            const std::string name = tag + "_" + std::to_string(i);
            for (const std::string& command :
                 {std::string("init"), std::string("node"), "persist 0 S" + name, "register 0 BenchSurf" + name,
                  std::string("surface"), std::string("regsurf 0 0"), std::string("control fader surface 0")})
                Expect(s, command);
            const std::string node = Find(s, "P" + tag);
            Attach(s, node);
            const std::string processor = s.Command("nodeproc " + node + " 0", kWaitMilliseconds);
            Require(Field(processor, "status") == "0", processor);
            const std::string fader = s.Command("pbone " + Field(processor, "browser") + " 0", kWaitMilliseconds);
            Require(Field(fader, "status") == "0", fader);
            Expect(s, "cbassign " + Field(fader, "browser") + " 0");
            Expect(s, "prim 0 0");
        }
    }
    // The same set-up through the wrapper programs: P's processor with its
    // fader, S's surface with its fader assigned to P's through the fader's
    // control browser.
    void SetUpWrappers(const std::string& tag)
    {
        for (const std::string& command :
             {std::string("init"), std::string("node"), "persist P" + tag, "register BenchProc" + tag,
              "processor Strip " + std::to_string(kTableSize) + " 0"})
            Expect(p_, command);
        for (const std::string& command : {std::string("init"), std::string("node"), "persist S" + tag,
                                           "register BenchSurf" + tag, std::string("surface")})
            Expect(S(), command);
        const std::string found =
            S().Command("find P" + tag + " " + std::to_string(kWaitMilliseconds), 2 * kWaitMilliseconds);
        Require(Field(found, "status") == "0", found);
        for (const std::string& command :
             {std::string("attach BenchClass BenchType"), std::string("controls"), std::string("assign")})
            Expect(S(), command);
        Expect(S(), "prim");
    }
    ~BoundaryPair()
    {
        std::vector<PeerProcess*> peers;
        for (const auto& surface : surfaces_)
            peers.push_back(surface->peer.get());
        peers.push_back(&p_);
        for (PeerProcess* peer : peers) {
            peer->Command("quit", kWaitMilliseconds);
            peer->CloseInput();
            peer->Wait();
        }
    }

    // The first surface peer.
    PeerProcess& S() { return *surfaces_.front()->peer; }

    void Confirm(bool on) { Expect(p_, std::string("confirmcb 0 ") + (on ? "1" : "0")); }

    // One round: count values from P (set) or the first S (request), gap
    // microseconds apart, timed until the primitive callback of the other
    // side (every S: the last of them to see the value).
    Round Values(bool fromSurface, int count, int gap)
    {
        PeerProcess& sender = fromSurface ? S() : p_;
        std::vector<PeerProcess*> receivers;
        if (fromSurface)
            receivers.push_back(&p_);
        else
            for (const auto& surface : surfaces_)
                receivers.push_back(surface->peer.get());
        const char* holder = fromSurface ? "processor" : "surface";
        // Indices in a row that all differ from the last one sent, which a
        // batching sender would not send again.
        const int first = last_ + 1 + count <= kTableSize ? last_ + 1 : (last_ == 0 ? 1 : 0);
        const int last = first + count - 1;
        last_ = last;
        std::vector<size_t> marks;
        for (PeerProcess* receiver : receivers) {
            Drain(*receiver);
            marks.push_back(receiver->Lines().size());
        }
        // The receivers' lines are read while the sender works: a peer
        // whose output is not read stops once the pipe is full.
        const std::string sequence =
            sender.Send("burst 0 " + std::string(fromSurface ? "request " : "set ") + std::to_string(first) + " " +
                        std::to_string(count) + " " + std::to_string(gap));
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
        while (line.empty() && !sequence.empty() && std::chrono::steady_clock::now() < deadline) {
            line = sender.WaitLine(
                [&](const std::string& l) { return Field(l, "kind") == "result" && Field(l, "seq") == sequence; },
                kSliceMilliseconds);
            for (PeerProcess* receiver : receivers)
                Drain(*receiver);
        }
        Require(Field(line, "status") == "0", "burst: " + line);
        Round round;
        for (const std::string& word : Bench::NumbersIn(Field(line, "sent")))
            round.sent.push_back(std::atoll(word.c_str()));
        Require(round.sent.size() == static_cast<size_t>(count), "sent times: " + line);
        const auto primitiveCallback = [&](const std::string& l) {
            return Field(l, "kind") == holder && Field(l, "callback") == "primitive";
        };
        // Per receiver: until the last value arrived, or the bound after
        // which what has not arrived counts as lost; then until the
        // callbacks fall silent, as a value that was sent earlier may be
        // delivered after the last.
        std::map<int, std::vector<int64_t>> arrivals;  // place -> first arrival per receiver
        for (size_t r = 0; r < receivers.size(); ++r) {
            PeerProcess& receiver = *receivers[r];
            receiver.WaitLine(
                [&](const std::string& l) { return primitiveCallback(l) && IntField(l, "position") == last; },
                kSettleMilliseconds);
            for (size_t before = 0; before != receiver.Lines().size();) {
                before = receiver.Lines().size();
                receiver.WaitLine([](const std::string&) { return false; }, kQuietMilliseconds);
            }
            std::map<int, int64_t> got;
            for (size_t i = marks[r]; i < receiver.Lines().size(); ++i) {
                const std::string& l = receiver.Lines()[i];
                if (!primitiveCallback(l))
                    continue;
                const int index = static_cast<int>(IntField(l, "position"));
                if (index >= first && index <= last)
                    got.emplace(index - first, IntField(l, "t"));
            }
            for (const auto& [place, at] : got)
                arrivals[place].push_back(at);
        }
        for (const auto& [place, at] : arrivals)
            if (at.size() == receivers.size())
                round.got.emplace(place, *std::max_element(at.begin(), at.end()));
        std::fprintf(stderr, "%s: %zu of %d values from %s arrived at all %zu receivers\n", name_.c_str(),
                     round.got.size(), count, fromSurface ? "S" : "P", receivers.size());
        return round;
    }

private:
    // Reads what the peer printed so far (the reader counts whole
    // milliseconds left at two levels: a wait below 3 ms reads nothing).
    static void Drain(PeerProcess& peer)
    {
        peer.WaitLine([](const std::string&) { return false; }, kSliceMilliseconds);
    }
    // The browser of P's node as S found it; a few tries of a minute each,
    // as discovery on a loaded machine may miss a node.
    static std::string Find(PeerProcess& s, const std::string& persistence)
    {
        constexpr int kTries = 3;
        std::string found;
        for (int i = 0; i < kTries; ++i) {
            found = s.Command("find " + persistence + " " + std::to_string(kWaitMilliseconds), 2 * kWaitMilliseconds);
            if (Field(found, "status") == "0" && !Field(found, "browser").empty())
                return Field(found, "browser");
            std::fprintf(stderr, "browser values benchmark: P not found, trying again: %s\n", found.c_str());
        }
        Require(false, "P not found: " + found);
        return {};
    }
    // Attaches S to P's node; a few tries, as a node that has just been
    // found may not take a link yet on a loaded machine.
    static void Attach(PeerProcess& s, const std::string& node)
    {
        constexpr int kTries = 5;
        std::string line;
        for (int i = 0; i < kTries; ++i) {
            line = s.Command("attach " + node + " 0 BenchClass BenchType", kWaitMilliseconds);
            if (!line.empty() && Field(line, "status") == "0")
                return;
            std::fprintf(stderr, "browser values benchmark: attach failed, trying again: %s\n", line.c_str());
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        Require(false, "attach: " + line);
    }
    static void Expect(PeerProcess& peer, const std::string& command)
    {
        const std::string line = peer.Command(command, kWaitMilliseconds);
        Require(!line.empty() && Field(line, "status") == "0", command + ": " + line);
    }

    std::string name_;
    KyTestSettingsHome pHome_;
    std::vector<std::unique_ptr<Surface>> surfaces_;
    std::unique_ptr<PeerProcess> pPeer_{StartPeer(true, pHome_.Folder())};
    PeerProcess& p_ = *pPeer_;
    int last_ = 0;  // the index the last round ended with
};

// The reference of a one-way value (bench/RawOneWay.h), as a round.
class RawOneWay {
public:
    RawOneWay() { Require(raw_.Ready(), "the reference's connection did not open"); }

    // One round of count values gap microseconds apart, paced as a peer's
    // burst paces them.
    Round Values(int count, int gap)
    {
        Round round;
        std::vector<int64_t> got;
        Require(raw_.Values(count, gap, round.sent, got), "the reference's child ended");
        for (size_t i = 0; i < got.size(); ++i)
            round.got.emplace(static_cast<int>(i), got[i]);
        return round;
    }

private:
    Bench::RawOneWay raw_;
};

// The figures of a configuration, gathered over its rounds.
struct Figures {
    std::vector<double> latencies;
    std::vector<double> rates;
    std::vector<double> offered;
    size_t lost = 0;
    size_t sent = 0;
};

void AddLatencies(const Round& round, Figures& figures)
{
    figures.sent += round.sent.size();
    for (size_t i = 0; i < round.sent.size(); ++i) {
        const auto got = round.got.find(static_cast<int>(i));
        if (got == round.got.end())
            ++figures.lost;
        else
            figures.latencies.push_back(static_cast<double>(got->second - round.sent[i]));
    }
}

// The values S's callback saw per second, from the first send to the last
// arrival, and the rate at which P set them.
void AddRate(const Round& round, Figures& figures)
{
    int64_t last = round.sent.front();
    for (const auto& [index, at] : round.got)
        last = std::max(last, at);
    const double seconds = static_cast<double>(last - round.sent.front()) / 1e6;
    if (seconds > 0)
        figures.rates.push_back(static_cast<double>(round.got.size()) / seconds);
    const double sending = static_cast<double>(round.sent.back() - round.sent.front()) / 1e6;
    if (sending > 0)
        figures.offered.push_back(static_cast<double>(round.sent.size() - 1) / sending);
}

void PrintLatencies(const std::string& mode, const Figures& figures, int spacing)
{
    std::printf("browser value p50 %s: %.0f us  [%zu values %d us apart]\n", mode.c_str(),
                Bench::Percentile(figures.latencies, 0.5), figures.sent, spacing);
    std::printf("browser value p99 %s: %.0f us\n", mode.c_str(), Bench::Percentile(figures.latencies, 0.99));
    std::printf("browser values lost %s: %zu of %zu  [not seen %d ms after the last was sent]\n", mode.c_str(),
                figures.lost, figures.sent, kSettleMilliseconds);
}

void PrintRate(const std::string& mode, const Figures& figures)
{
    const Bench::Spread spread = Bench::SpreadOf(figures.rates);
    std::printf("browser values per second %s: %.0f  (rounds %.0f .. %.0f; P set %d at %.0f per second)\n",
                mode.c_str(), spread.median, spread.low, spread.high, kSustainedValues,
                Bench::SpreadOf(figures.offered).median);
}

void PrintRatio(const char* what, const std::string& mode, double value, double reference)
{
    std::printf("browser %s %s vs batched sends off: %.3f\n", what, mode.c_str(),
                reference > 0 ? value / reference : 0.0);
}

// One P, its values unbatched, until the last of its surfaces saw each;
// the values not seen by every surface.
size_t FanOut(int spacing)
{
    BoundaryPair fan("BenchFan", 0, kFanOutSurfaces);
    Figures fanOut;
    for (int round = 0; round < kRounds; ++round)
        AddLatencies(fan.Values(false, kSpacedValues, spacing), fanOut);
    std::printf(
        "value to last of %d surfaces p50: %.0f us  [p99 %.0f us; %zu values %d us apart, unbatched; "
        "%zu not seen by every surface]\n",
        kFanOutSurfaces, Bench::Percentile(fanOut.latencies, 0.5), Bench::Percentile(fanOut.latencies, 0.99),
        fanOut.sent, spacing, fanOut.lost);
    std::fflush(stdout);
    return fanOut.lost;
}

}  // namespace

int main(int argc, char** argv)
{
    ::signal(SIGPIPE, SIG_IGN);
    const std::string mode = argc > 1 ? argv[1] : "";
    // "fan": the figure of the 10 surfaces alone.
    if (mode == "fan") {
        const size_t lost = FanOut(kFanSpacingMicroseconds);
        std::printf("values lost: %zu  [not seen %d ms after the last of its round]\n", lost, kSettleMilliseconds);
        return 0;
    }
    g_wrappers = mode == "wrappers";
    std::printf("browser values through %s\n", g_wrappers ? "the wrapper programs" : "razev_boundary peers");
    std::fflush(stdout);
    // Forked before any peer or reader thread exists.
    RawOneWay raw;
    struct Configuration {
        std::string label;
        std::unique_ptr<BoundaryPair> pair;
        int spacing;  // microseconds between spaced values
        Figures figures;
    };
    // Spaced values at least twice the interval apart, and never closer than
    // 5 ms.
    std::vector<Configuration> setters;
    setters.push_back(
        {"set, batched sends off", std::make_unique<BoundaryPair>("BenchOff", 0), kFanSpacingMicroseconds, {}});
    setters.push_back({"set, batched at 1 ms", std::make_unique<BoundaryPair>("BenchOne", 1), 5000, {}});
    setters.push_back({"set, batched at 33 ms", std::make_unique<BoundaryPair>("BenchThirtyThree", 33), 70000, {}});
    Figures reference;  // one send() per value, alternating with the unbatched rounds
    for (int round = 0; round < kRounds; ++round) {
        for (Configuration& c : setters) {
            AddLatencies(c.pair->Values(false, kSpacedValues, c.spacing), c.figures);
            if (&c == &setters.front())
                AddLatencies(raw.Values(kSpacedValues, c.spacing), reference);
            AddRate(c.pair->Values(false, kSustainedValues, kSustainedGapMicroseconds), c.figures);
        }
    }
    const Figures& unbatched = setters[0].figures;
    size_t lost = 0;
    for (const Configuration& c : setters) {
        PrintLatencies(c.label, c.figures, c.spacing);
        PrintRate(c.label, c.figures);
        lost += c.figures.lost;
        if (&c.figures != &unbatched) {
            PrintRatio("value p50", c.label, Bench::Percentile(c.figures.latencies, 0.5),
                       Bench::Percentile(unbatched.latencies, 0.5));
            PrintRatio("value p99", c.label, Bench::Percentile(c.figures.latencies, 0.99),
                       Bench::Percentile(unbatched.latencies, 0.99));
            PrintRatio("values per second", c.label, Bench::SpreadOf(c.figures.rates).median,
                       Bench::SpreadOf(unbatched.rates).median);
        }
        std::fflush(stdout);
    }
    for (const auto& [name, p] : {std::pair<const char*, double>{"p50", 0.5}, {"p99", 0.99}}) {
        const double library = Bench::Percentile(unbatched.latencies, p);
        const double plain = Bench::Percentile(reference.latencies, p);
        std::printf(
            "value %s unbatched vs raw one-way TCP: %.2f  [unbatched %.0f us, one send() a value %.0f us; "
            "%zu values each]\n",
            name, plain > 0 ? library / plain : 0.0, library, plain, reference.sent);
    }
    std::printf("value p99 at 1 ms: %.0f us\n", Bench::Percentile(setters[1].figures.latencies, 0.99));
    std::printf("value p99 at 33 ms: %.0f us\n", Bench::Percentile(setters[2].figures.latencies, 0.99));
    std::fflush(stdout);

    if (!g_wrappers)
        lost += FanOut(setters[0].spacing);

    // Requests of S, with and without P's confirmation, on the pair with
    // batched sends off, rounds alternating.
    BoundaryPair& pair = *setters[0].pair;
    Figures plain, confirmed;
    for (int round = 0; round < kRounds; ++round) {
        pair.Confirm(false);
        AddLatencies(pair.Values(true, kSpacedValues, setters[0].spacing), plain);
        pair.Confirm(true);
        AddLatencies(pair.Values(true, kSpacedValues, setters[0].spacing), confirmed);
    }
    PrintLatencies("request", plain, setters[0].spacing);
    PrintLatencies("request, confirmed", confirmed, setters[0].spacing);
    std::printf("browser request p50 confirmed vs not: %.3f\n",
                Bench::Percentile(confirmed.latencies, 0.5) / Bench::Percentile(plain.latencies, 0.5));
    lost += plain.lost + confirmed.lost;
    std::printf("values lost: %zu  [of every spaced value above, not seen %d ms after the last of its round]\n", lost,
                kSettleMilliseconds);
    std::fflush(stdout);
    return 0;
}
