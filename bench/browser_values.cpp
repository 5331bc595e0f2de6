// Values through the exported interface between two razev_boundary peers in
// the test namespace: a processor peer (P) and a surface peer (S) whose
// fader S assigned to P's fader through a control browser.
//  - P's KyPrimitiveControlSetCurrentIndex until S's primitive callback,
//    with P's batched sends off (the reference), batched at 1 ms and
//    batched at 42 ms: latency p50 and p99 of values spaced further apart
//    than the interval, so that each one travels in a batch of its own; how
//    many of them S never saw; and the rate at which S's callback sees
//    values over a sustained run in which P sets 10,000 values, asking for
//    one every 100 us (its sleeps make that about 6,000 a second; the line
//    gives the rate P reached). A batching sender keeps only the last value
//    of a primitive per interval, so batched that rate is about one value
//    per cycle by design: S sees the latest value once a cycle, not every
//    value P set.
//  - S's KyPrimitiveControlRequestToChangeIndex until P's primitive
//    callback, with and without P's confirmation callback.
// P registers a processor and no surface. Such a process runs its periodic
// update thread, and so its batched sends, at the surface side's interval:
// "SurfaceBatchSendInterval" sets it there ("ProcessorBatchSendInterval"
// applies only to a process that also has a surface).
// Run with the argument "wrappers", the same figures come from the two
// programs written on the wrapper classes (razev_wrapper_app as P,
// razev_wrapper_surface as S), which reach the same exports through the
// wrapper methods; without it from two razev_boundary peers.
// Both peers stamp their lines with the system's monotonic clock, which the
// two processes share. Rounds of the configurations alternate. Each figure
// is one line with a fixed label; a batched figure is followed by its ratio
// to the reference of the same rounds.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/CKyRegistry.h"
#include "platform/KySettingsData.h"
#include "platform/KySettingsStore.h"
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
// The slice in which one peer's output is read while the other works.
constexpr int kSliceMilliseconds = 5;

void Require(bool condition, const std::string& what)
{
    if (!condition) {
        std::fprintf(stderr, "browser values benchmark: %s\n", what.c_str());
        std::exit(1);
    }
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void StoreBatchSetting(const std::string& home, const std::string& name, const std::string& value)
{
    const bool stored = KySettingsStore(home).Update([&](KySettingsData& data) {
        KySettingsValues& values =
            data.CreateKey(KySettingsRoot::CurrentUser, CKyRegistry::FullKeyPath({"Razev", "QV"}));
        values.erase(name);
        values.emplace(name, KySettingsValue{true, value});
        return true;
    });
    Require(stored, "cannot store " + name);
}

// The times of one round of values, by their place in the round.
struct Round {
    std::vector<int64_t> sent;   // microseconds, per value in order
    std::map<int, int64_t> got;  // place -> first arrival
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

class BoundaryPair {
public:
    // batchInterval: 0 P's batched sends off, else P's batch interval in
    // milliseconds.
    BoundaryPair(const char* name, int batchInterval) : name_(name)
    {
        if (batchInterval == 0)
            StoreBatchSetting(pHome_.Folder(), "UseBatchProcessorSends", "0");
        else
            StoreBatchSetting(pHome_.Folder(), "SurfaceBatchSendInterval", std::to_string(batchInterval));
        Require(p_.Ready() && s_.Ready(), "a peer did not start");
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
        for (const std::string& command :
             {std::string("init"), std::string("node"), "persist 0 S" + tag, "register 0 BenchSurf" + tag,
              std::string("surface"), std::string("regsurf 0 0"), std::string("control fader surface 0")})
            Expect(s_, command);
        const std::string found =
            s_.Command("find P" + tag + " " + std::to_string(kWaitMilliseconds), 2 * kWaitMilliseconds);
        Require(Field(found, "status") == "0", found);
        const std::string node = Field(found, "browser");
        Expect(s_, "attach " + node + " 0 BenchClass BenchType");
        const std::string processor = s_.Command("nodeproc " + node + " 0", kWaitMilliseconds);
        Require(Field(processor, "status") == "0", processor);
        const std::string fader = s_.Command("pbone " + Field(processor, "browser") + " 0", kWaitMilliseconds);
        Require(Field(fader, "status") == "0", fader);
        Expect(s_, "cbassign " + Field(fader, "browser") + " 0");
        Expect(s_, "prim 0 0");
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
            Expect(s_, command);
        const std::string found =
            s_.Command("find P" + tag + " " + std::to_string(kWaitMilliseconds), 2 * kWaitMilliseconds);
        Require(Field(found, "status") == "0", found);
        for (const std::string& command :
             {std::string("attach BenchClass BenchType"), std::string("controls"), std::string("assign")})
            Expect(s_, command);
        Expect(s_, "prim");
    }
    ~BoundaryPair()
    {
        for (PeerProcess* peer : {&s_, &p_}) {
            peer->Command("quit", kWaitMilliseconds);
            peer->CloseInput();
            peer->Wait();
        }
    }

    void Confirm(bool on) { Expect(p_, std::string("confirmcb 0 ") + (on ? "1" : "0")); }

    // One round: count values from P (set) or S (request), gap microseconds
    // apart, timed until the other side's primitive callback.
    Round Values(bool fromSurface, int count, int gap)
    {
        PeerProcess& sender = fromSurface ? s_ : p_;
        PeerProcess& receiver = fromSurface ? p_ : s_;
        const char* holder = fromSurface ? "processor" : "surface";
        // Indices in a row that all differ from the last one sent, which a
        // batching sender would not send again.
        const int first = last_ + 1 + count <= kTableSize ? last_ + 1 : (last_ == 0 ? 1 : 0);
        const int last = first + count - 1;
        last_ = last;
        Drain(receiver);
        const size_t mark = receiver.Lines().size();
        // The receiver's lines are read while the sender works: a peer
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
            Drain(receiver);
        }
        Require(Field(line, "status") == "0", "burst: " + line);
        Round round;
        for (const std::string& word : Split(Field(line, "sent")))
            round.sent.push_back(std::atoll(word.c_str()));
        Require(round.sent.size() == static_cast<size_t>(count), "sent times: " + line);
        const auto primitiveCallback = [&](const std::string& l) {
            return Field(l, "kind") == holder && Field(l, "callback") == "primitive";
        };
        // Until the last value arrived, or the bound after which what has
        // not arrived counts as lost; then until the callbacks fall silent,
        // as a value that was sent earlier may be delivered after the last.
        receiver.WaitLine([&](const std::string& l) { return primitiveCallback(l) && IntField(l, "position") == last; },
                          kSettleMilliseconds);
        for (size_t before = 0; before != receiver.Lines().size();) {
            before = receiver.Lines().size();
            receiver.WaitLine([](const std::string&) { return false; }, kQuietMilliseconds);
        }
        for (size_t i = mark; i < receiver.Lines().size(); ++i) {
            const std::string& l = receiver.Lines()[i];
            if (!primitiveCallback(l))
                continue;
            const int index = static_cast<int>(IntField(l, "position"));
            if (index >= first && index <= last)
                round.got.emplace(index - first, IntField(l, "t"));
        }
        std::fprintf(stderr, "%s: %zu of %d values from %s arrived\n", name_.c_str(), round.got.size(), count,
                     fromSurface ? "S" : "P");
        return round;
    }

private:
    static std::vector<std::string> Split(const std::string& json)
    {
        std::vector<std::string> words;
        std::string word;
        for (const char c : json) {
            if (c >= '0' && c <= '9') {
                word += c;
            } else if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        }
        return words;
    }
    // Reads what the peer printed so far (the reader counts whole
    // milliseconds left at two levels: a wait below 3 ms reads nothing).
    static void Drain(PeerProcess& peer)
    {
        peer.WaitLine([](const std::string&) { return false; }, kSliceMilliseconds);
    }
    static void Expect(PeerProcess& peer, const std::string& command)
    {
        const std::string line = peer.Command(command, kWaitMilliseconds);
        Require(!line.empty() && Field(line, "status") == "0", command + ": " + line);
    }

    std::string name_;
    KyTestSettingsHome pHome_;
    KyTestSettingsHome sHome_;
    std::unique_ptr<PeerProcess> pPeer_{StartPeer(true, pHome_.Folder())};
    std::unique_ptr<PeerProcess> sPeer_{StartPeer(false, sHome_.Folder())};
    PeerProcess& p_ = *pPeer_;
    PeerProcess& s_ = *sPeer_;
    int last_ = 0;  // the index the last round ended with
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
                Percentile(figures.latencies, 0.5), figures.sent, spacing);
    std::printf("browser value p99 %s: %.0f us\n", mode.c_str(), Percentile(figures.latencies, 0.99));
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

}  // namespace

int main(int argc, char** argv)
{
    ::signal(SIGPIPE, SIG_IGN);
    g_wrappers = argc > 1 && std::string(argv[1]) == "wrappers";
    std::printf("browser values through %s\n", g_wrappers ? "the wrapper programs" : "razev_boundary peers");
    struct Configuration {
        std::string label;
        std::unique_ptr<BoundaryPair> pair;
        int spacing;  // microseconds between spaced values
        Figures figures;
    };
    // Spaced values at least twice the interval apart, and never closer than
    // 5 ms.
    std::vector<Configuration> setters;
    setters.push_back({"set, batched sends off", std::make_unique<BoundaryPair>("BenchOff", 0), 5000, {}});
    setters.push_back({"set, batched at 1 ms", std::make_unique<BoundaryPair>("BenchOne", 1), 5000, {}});
    setters.push_back({"set, batched at 42 ms", std::make_unique<BoundaryPair>("BenchFortyTwo", 42), 100000, {}});
    for (int round = 0; round < kRounds; ++round) {
        for (Configuration& c : setters) {
            AddLatencies(c.pair->Values(false, kSpacedValues, c.spacing), c.figures);
            AddRate(c.pair->Values(false, kSustainedValues, kSustainedGapMicroseconds), c.figures);
        }
    }
    const Figures& reference = setters[0].figures;
    for (const Configuration& c : setters) {
        PrintLatencies(c.label, c.figures, c.spacing);
        PrintRate(c.label, c.figures);
        if (&c.figures != &reference) {
            PrintRatio("value p50", c.label, Percentile(c.figures.latencies, 0.5),
                       Percentile(reference.latencies, 0.5));
            PrintRatio("value p99", c.label, Percentile(c.figures.latencies, 0.99),
                       Percentile(reference.latencies, 0.99));
            PrintRatio("values per second", c.label, Bench::SpreadOf(c.figures.rates).median,
                       Bench::SpreadOf(reference.rates).median);
        }
        std::fflush(stdout);
    }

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
                Percentile(confirmed.latencies, 0.5) / Percentile(plain.latencies, 0.5));
    std::fflush(stdout);
    return 0;
}
