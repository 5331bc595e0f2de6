// Values through the exported interface between two razev_boundary peers in
// the test namespace: a processor peer (P) and a surface peer (S) whose
// fader S assigned to P's fader through a control browser.
//  - P's KyPrimitiveControlSetCurrentIndex until S's primitive callback:
//    latency p50 and p99 of spaced values, and the sustained rate of a burst
//    sent as fast as P can, with P's batched sends off, at a batch interval
//    of 1 ms and at the default (42 ms);
//  - S's KyPrimitiveControlRequestToChangeIndex until P's primitive
//    callback, with and without P's confirmation callback.
// Both peers stamp their lines with the system's monotonic clock, which the
// two processes share. Rounds of the configurations alternate. Each figure
// is one line with a fixed label.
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
// as lost (a batching sender keeps only the last value of an interval).
constexpr int kSettleMilliseconds = 1000;
constexpr int kTableSize = 1024;
// Latency: values spaced far enough apart that each travels alone.
constexpr int kSpacedValues = 100;
constexpr int kSpacingMicroseconds = 5000;
// Throughput: values sent back to back.
constexpr int kBurstValues = 1000;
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

// The arrival times of one round of values, by the index that arrived.
struct Round {
    std::vector<int64_t> sent;   // microseconds, per value in order
    std::map<int, int64_t> got;  // index -> first arrival
};

class BoundaryPair {
public:
    // batchInterval: -1 P's batched sends off, 0 the default interval, else
    // that many milliseconds.
    BoundaryPair(const char* name, int batchInterval) : name_(name)
    {
        if (batchInterval < 0)
            StoreBatchSetting(pHome_.Folder(), "UseBatchProcessorSends", "0");
        else if (batchInterval > 0)
            StoreBatchSetting(pHome_.Folder(), "ProcessorBatchSendInterval", std::to_string(batchInterval));
        Require(p_.Ready() && s_.Ready(), "a peer did not start");
        const std::string tag = name_ + std::to_string(::getpid());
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
        // Every round asks for indices that differ from the current one.
        const int first = next_;
        next_ = (next_ + count) % (kTableSize - count);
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
        // Until the last value arrived, or the bound after which what has
        // not arrived counts as lost.
        const int last = first + count - 1;
        receiver.WaitLine(
            [&](const std::string& l) {
                return Field(l, "kind") == holder && Field(l, "callback") == "primitive" &&
                       IntField(l, "position") == last;
            },
            kSettleMilliseconds);
        for (size_t i = mark; i < receiver.Lines().size(); ++i) {
            const std::string& l = receiver.Lines()[i];
            if (Field(l, "kind") != holder || Field(l, "callback") != "primitive")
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
    PeerProcess p_{RAZEV_BOUNDARY_PATH, {"peer", "processor"}, pHome_.Folder()};
    PeerProcess s_{RAZEV_BOUNDARY_PATH, {"peer", "surface"}, sHome_.Folder()};
    int next_ = 1;
};

// The figures of a configuration, gathered over its rounds.
struct Figures {
    std::vector<double> latencies;
    std::vector<double> rates;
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

// Values that arrived per second, from the first send to the last arrival.
void AddRate(const Round& round, Figures& figures)
{
    int64_t last = round.sent.front();
    for (const auto& [index, at] : round.got)
        last = std::max(last, at);
    const double seconds = static_cast<double>(last - round.sent.front()) / 1e6;
    if (seconds > 0)
        figures.rates.push_back(static_cast<double>(round.got.size()) / seconds);
}

void Print(const std::string& mode, const Figures& figures)
{
    std::printf("browser value p50 %s: %.0f us  [%zu of %zu values arrived]\n", mode.c_str(),
                Percentile(figures.latencies, 0.5), figures.latencies.size(), figures.sent);
    std::printf("browser value p99 %s: %.0f us\n", mode.c_str(), Percentile(figures.latencies, 0.99));
    if (!figures.rates.empty()) {
        const Bench::Spread spread = Bench::SpreadOf(figures.rates);
        std::printf("browser values per second %s: %.0f  (rounds %.0f .. %.0f, %d values sent back to back)\n",
                    mode.c_str(), spread.median, spread.low, spread.high, kBurstValues);
    }
    std::fflush(stdout);
}

}  // namespace

int main()
{
    ::signal(SIGPIPE, SIG_IGN);
    struct Configuration {
        const char* label;
        std::unique_ptr<BoundaryPair> pair;
        Figures figures;
    };
    std::vector<Configuration> setters;
    setters.push_back({"set, batched sends off", std::make_unique<BoundaryPair>("BenchOff", -1), {}});
    setters.push_back({"set, batched at 1 ms", std::make_unique<BoundaryPair>("BenchOne", 1), {}});
    setters.push_back({"set, batched at 42 ms", std::make_unique<BoundaryPair>("BenchDefault", 0), {}});
    for (int round = 0; round < kRounds; ++round) {
        for (Configuration& c : setters) {
            AddLatencies(c.pair->Values(false, kSpacedValues, kSpacingMicroseconds), c.figures);
            AddRate(c.pair->Values(false, kBurstValues, 0), c.figures);
        }
    }
    for (const Configuration& c : setters)
        Print(c.label, c.figures);
    std::printf("browser value p99 at 42 ms vs batched sends off: %.2f\n",
                Percentile(setters[2].figures.latencies, 0.99) / Percentile(setters[0].figures.latencies, 0.99));

    // Requests of S, with and without P's confirmation, on the pair with
    // batched sends off, rounds alternating.
    BoundaryPair& pair = *setters[0].pair;
    Figures plain, confirmed;
    for (int round = 0; round < kRounds; ++round) {
        pair.Confirm(false);
        AddLatencies(pair.Values(true, kSpacedValues, kSpacingMicroseconds), plain);
        pair.Confirm(true);
        AddLatencies(pair.Values(true, kSpacedValues, kSpacingMicroseconds), confirmed);
    }
    Print("request", plain);
    Print("request, confirmed", confirmed);
    std::printf("browser request p50 confirmed vs not: %.2f\n",
                Percentile(confirmed.latencies, 0.5) / Percentile(plain.latencies, 0.5));
    std::fflush(stdout);
    return 0;
}
