// The main road between the mix units and the application, every program in
// a process of its own inside the test namespace: razevunitsim as one or
// four mix units, Deravu (headless), P (razev_mixer_app with eight channel
// strips a unit, each fader a table of 1024 positions, so that a unit
// position, a strip index and a table index are one number) and the
// simulated workstation reporting P as the focused application.
//  - Up: a unit writes a fader move ("send 0 s 0 0 v", its faders at
//    200 Hz) until P's callback for that strip and position (P confirms
//    each request of a fader's value before it takes it).
//  - Down: P's SetCurrentIndex of a strip's fader (P's burst, 200 Hz) until
//    the unit reads the motor-fader message of that position.
//  - Round trip: a unit's fader move until the unit reads that position
//    back.
// With "SurfaceBatchSendInterval" at 1 ms, at its default, and with
// "UseBatchSurfaceSends" and "UseBatchProcessorSends" at 0, each with one
// and four units; the runs of the configurations alternate. The reference:
// one send() a value of a TCP connection between this process and a child
// process, its rounds alternating with the unbatched runs.
// Every process stamps with CLOCK_MONOTONIC: the peers their lines, Deravu
// the points a value passes in it (platform/KyHopStamp.h: "unit-read",
// "unit-worker", "strip-request" on the way up, "strip-callback" and
// "unit-send" on the way down), and the library in P and in Deravu where a
// value is queued for a batch, where the batch is written and where it is
// read ("batch-queue", "batch-write", "batch-read"), all into the file
// RAZEV_HOP_STAMPS names.
// Each figure is one line with a fixed label; the median delay from the
// start of a leg to each point it passed is printed as well, so that a leg
// that is slow shows where its time goes, and for the slowest values of a
// leg the stretches between those points, so that its tail does too. A
// configuration whose values never reach the other end says so on its
// lines instead of a figure.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/PeerSettings.h"
#include "bench/RawOneWay.h"
#include "dof_comm/KyNodeService.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "protocol/peer/tests/PeerProcess.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/ObservedNode.h"

namespace {

constexpr int kStartSeconds = 60;
constexpr int kLineMilliseconds = 30000;
// A value that has not arrived this long after the last of its leg was sent
// counts as lost.
constexpr int kSettleMilliseconds = 1000;
// How long the first fader move may take to reach P before the road counts
// as not there.
constexpr int kRoadMilliseconds = 10000;
// The slice in which a peer's output is read while the others work.
constexpr int kSliceMilliseconds = 5;
// Faders at 200 Hz.
constexpr int kGapMicroseconds = 5000;
constexpr int kValuesPerLeg = 200;
constexpr int kRoundTrips = 100;
constexpr int kRounds = 2;
constexpr int kStripsPerUnit = 8;
constexpr int kFaderPositions = 1024;
constexpr int kAttachEvent = 48;

using Micros = int64_t;

struct Configuration {
    const char* label;
    std::vector<std::pair<const char*, const char*>> settings;
};

const std::vector<Configuration>& Configurations()
{
    static const std::vector<Configuration> all = {
        {"at 1 ms", {{"SurfaceBatchSendInterval", "1"}}},
        {"at the default interval", {}},
        {"unbatched", {{"UseBatchSurfaceSends", "0"}, {"UseBatchProcessorSends", "0"}}},
    };
    return all;
}

// P's mixer: eight channel strips a unit, each with a fader of 1024
// positions.
std::string MixerDescription(const std::string& application, const std::string& persistence, int strips)
{
    std::string json = R"({"node": {"name": ")" + application + R"(", "persistenceId": ")" + persistence +
                       R"(", "application": ")" + application + R"(", "type": "Mixer"}, "processors": [)";
    for (int i = 1; i <= strips; ++i) {
        const std::string number = std::to_string(i);
        if (i > 1)
            json += ',';
        json += R"({"id": "strip)";
        json += number;
        json += R"(", "name": "Audio )";
        json += number;
        json += R"(", "kind": 0, "attributes": {"44": "Audio", "47": )";
        json += std::to_string(i - 1);
        json += R"(, "76": 0}, "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],)";
        json += R"( "tables": [{"size": )";
        json += std::to_string(kFaderPositions);
        json += R"(, "interpolate": [0, )";
        json += std::to_string(kFaderPositions - 1);
        json += R"(]}], "confirm": true}]})";
    }
    return json + "]}";
}

// One value on its way: where it started and when, and when it arrived.
struct Sample {
    int unit = 0;
    int strip = 0;  // on its unit, 0 .. 7
    int value = 0;
    Micros start = 0;
    std::optional<Micros> end;
};

// The delays of one leg, and the delay from its start to each point passed.
struct Leg {
    std::vector<double> latencies;
    size_t sent = 0;
    size_t lost = 0;
    std::map<std::string, std::vector<double>> hops;
    // Each arrived value's delay and the stretches it was made of, from
    // one point it passed to the next in time ("start", the points, "end").
    std::vector<std::pair<double, std::map<std::string, double>>> stretches;
};

// The points a value passed in Deravu, from the stamp file.
struct Stamp {
    std::string hop;
    int64_t a = 0;
    int64_t b = 0;
    Micros t = 0;
};

std::vector<Stamp> ReadStamps(const std::string& path)
{
    std::vector<Stamp> stamps;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        stamps.push_back({Field(line, "hop"), IntField(line, "a"), IntField(line, "b"), IntField(line, "t")});
    return stamps;
}

// Adds each sample's delay and, for each point, the delay from the start to
// the first stamp of that point with the sample's value after its start.
void AddSamples(const std::vector<Sample>& samples, const std::vector<Stamp>& stamps, Leg& leg)
{
    for (const Sample& sample : samples) {
        ++leg.sent;
        if (sample.end)
            leg.latencies.push_back(static_cast<double>(*sample.end - sample.start));
        else
            ++leg.lost;
        std::map<std::string, Micros> first;
        for (const Stamp& stamp : stamps) {
            if (stamp.b != sample.value || stamp.t < sample.start || (sample.end && stamp.t > *sample.end))
                continue;
            if (first.emplace(stamp.hop, stamp.t).second)
                leg.hops[stamp.hop].push_back(static_cast<double>(stamp.t - sample.start));
        }
        if (!sample.end)
            continue;
        std::vector<std::pair<Micros, std::string>> points = {{sample.start, "start"}};
        for (const auto& [hop, t] : first)
            points.emplace_back(t, hop);
        std::sort(points.begin(), points.end());
        points.emplace_back(*sample.end, "end");
        std::map<std::string, double> stretches;
        for (size_t i = 1; i < points.size(); ++i)
            stretches[points[i - 1].second + " to " + points[i].second] +=
                static_cast<double>(points[i].first - points[i - 1].first);
        leg.stretches.emplace_back(static_cast<double>(*sample.end - sample.start), std::move(stretches));
    }
}

// "MAC:02-..." of a unit's twelve hexadecimal digits.
std::string MacId(const std::string& digits)
{
    std::string id = "MAC:";
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        id += std::string(i > 0 ? "-" : "") + digits[i] + digits[i + 1];
    return id;
}

// One set of programs: the units, Deravu, P, the workstation and the node
// observer P's node instance is learnt from.
class RoadRun {
public:
    RoadRun(const Configuration& configuration, int units, int run, const std::string& tag)
        : unitCount_(units), stamps_((work_.Path() / "stamps").string())
    {
        const std::string suffix = tag + std::to_string(::getpid());
        for (const auto& home : {deravuHome_.Path(), pHome_.Path()})
            for (const auto& [name, value] : configuration.settings)
                Bench::StoreQVSetting(home.string(), name, value);
        // A name and address of this run's own for each unit: a unit of an
        // earlier run may still be announced. Deravu takes only these into
        // use, in this order: a grab of whatever is announced could fill the
        // places of a type with units of earlier runs.
        std::vector<std::pair<std::string, std::string>> unitIds;
        std::string order;
        for (int u = 0; u < units; ++u) {
            char mac[32];
            std::snprintf(mac, sizeof mac, "02%02X%04X%04X", static_cast<unsigned>(run & 0xFF),
                          static_cast<unsigned>(::getpid() & 0xFFFF), static_cast<unsigned>(u & 0xFFFF));
            const std::string name =
                "Road " + std::to_string(run) + "-" + std::to_string(u) + "-" + std::to_string(::getpid() % 100000);
            const std::string key = "MAC_003A" + MacId(mac).substr(4);
            order += "<" + key + ">ZI Ziv Sim (" + name + ")</" + key + ">";
            unitIds.emplace_back(name, mac);
        }
        std::ofstream(deravuHome_.Path() / "Deravu.cfg")
            << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR>" << order << "</ORDR></Deravu>";
        observer_ = std::make_unique<ProbeProcess>(std::vector<std::string>{"observe", "--name", "road-" + suffix});
        if (!Expect(!observer_->WaitForLine("OBSERVER ", kLineMilliseconds).empty(), "the node observer"))
            return;
        workstation_ = std::make_unique<PeerProcess>(
            RAZEV_WORKSTATION_SIM_PATH,
            std::vector<std::string>{"--host-id", KyDOF::KyHostId(), "--name", "road-" + suffix},
            work_.Path().string());
        if (!Expect(workstation_->Ready(), "the workstation"))
            return;
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, deravuHome_.Path(),
                                                  std::vector<std::string>{"RAZEV_HOP_STAMPS=" + stamps_});
        if (!Expect(deravu_->WaitForLine("100% Startup Complete", kStartSeconds), "Deravu's start") ||
            !Expect(
                !workstation_
                     ->WaitLine(
                         [](const std::string& l) { return l.find("\"method\":\"BindToQV\"") != std::string::npos; },
                         kLineMilliseconds)
                     .empty(),
                "Deravu's bind of the workstation"))
            return;
        const std::string application = "Road" + suffix;
        const std::string fixture = (work_.Path() / "mixer.json").string();
        std::ofstream(fixture) << MixerDescription(application, "Road" + suffix, units * kStripsPerUnit);
        // A P whose node the observer never hears of is quit, and another
        // started in its place.
        bool started = true;
        const ObservedStart observed = StartUntilObserved(
            *observer_,
            [&]() -> pid_t {
                p_ = std::make_unique<PeerProcess>(RAZEV_MIXER_APP_PATH, std::vector<std::string>{"--mixer", fixture},
                                                   pHome_.Path().string(),
                                                   std::vector<std::string>{"RAZEV_HOP_STAMPS=" + stamps_});
                started = p_->Ready();
                return started ? p_->Pid() : 0;
            },
            [&] {
                QuitAndWait(*p_, kLineMilliseconds);
                p_.reset();
            });
        if (!Expect(started, "P's start") ||
            !Expect(!observed.node.empty(), "P's node instance (" + std::to_string(observed.started) + " P's started)"))
            return;
        const std::string& node = observed.node;
        std::vector<std::string> linked;
        // The units link after the focus: engaging a unit's input activates
        // the focused node, whose strips then go onto the unit's channels.
        const std::string host = KyNarrowString(KyGetHostName());
        const std::string result =
            workstation_->Command("focus " + host + " " + application + " " + std::to_string(p_->Pid()) + " " + node);
        if (!Expect(Field(result, "status") == "0", "the focus report: " + result) ||
            !Expect(!p_->WaitEvent(kAttachEvent, kLineMilliseconds).empty(), "Deravu's attach to P"))
            return;
        for (const auto& [name, mac] : unitIds) {
            units_.push_back(std::make_unique<PeerProcess>(
                RAZEVUNITSIM_PATH, std::vector<std::string>{"--type", "2", "--name", name, "--mac", mac},
                work_.Path().string(), std::vector<std::string>{}, "listening"));
            if (!Expect(units_.back()->Ready(), "a unit's start"))
                return;
            linked.push_back("\"" + name + "\" " + MacId(mac) + " linked");
        }
        unitArrivals_.resize(units_.size());
        if (!Expect(AllLinked(linked), "Deravu's link to every unit"))
            return;
        // A unit holds Deravu's link once Deravu has set its dimming time.
        for (auto& unit : units_)
            if (!Expect(
                    !unit->WaitLine(
                             [](const std::string& l) { return Field(l, "kind") == "recv" && Field(l, "type") == "8"; },
                             kLineMilliseconds)
                         .empty(),
                    "the unit's dimming time"))
                return;
        ready_ = true;
    }
    ~RoadRun()
    {
        for (auto& unit : units_) {
            unit->Command("quit", kLineMilliseconds);
            unit->CloseInput();
        }
        if (p_) {
            p_->Command("quit", kLineMilliseconds);
            p_->CloseInput();
        }
        if (deravu_ && deravu_->Pid() > 0) {
            ::kill(deravu_->Pid(), SIGTERM);
            deravu_->WaitForExit(30);
        }
    }

    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }
    std::vector<Stamp> Stamps() const { return ReadStamps(stamps_); }

    // A first fader move of the first unit, given up to kRoadMilliseconds
    // to reach P.
    std::vector<Sample> FirstMove()
    {
        std::vector<Sample> samples = Moves(1, kGapMicroseconds);
        samples.resize(1);
        Await(samples, kRoadMilliseconds, [&](Sample& s) { return ArrivalAtP(s); });
        return samples;
    }

    // count moves on every unit, gap microseconds apart on each.
    std::vector<Sample> Up(int count, int gap, int settle = kSettleMilliseconds)
    {
        std::vector<Sample> samples = Moves(count, gap);
        Await(samples, settle, [&](Sample& s) { return ArrivalAtP(s); });
        return samples;
    }
    std::vector<Sample> RoundTrip(int count, int gap)
    {
        std::vector<Sample> samples = Moves(count, gap);
        Await(samples, kSettleMilliseconds, [&](Sample& s) { return ArrivalAtUnit(s); });
        return samples;
    }
    // P sets count positions of the first strip of each unit in turn.
    std::vector<Sample> Down(int count, int gap)
    {
        std::vector<Sample> samples;
        for (int u = 0; u < unitCount_; ++u) {
            const int first = NextValue(count);
            const std::string sequence =
                p_->Send("burst strip" + std::to_string(u * kStripsPerUnit + 1) + " 6 0 " + std::to_string(first) +
                         " " + std::to_string(count) + " " + std::to_string(gap));
            std::string line;
            while (line.empty() && !sequence.empty()) {
                line = p_->WaitLine(
                    [&](const std::string& l) { return Field(l, "kind") == "result" && Field(l, "seq") == sequence; },
                    kSliceMilliseconds);
                DrainUnits();
            }
            int i = 0;
            for (const std::string& word : Bench::NumbersIn(Field(line, "sent")))
                samples.push_back({u, 0, first + i++, std::atoll(word.c_str()), std::nullopt});
        }
        Await(samples, kSettleMilliseconds, [&](Sample& s) { return ArrivalAtUnit(s); });
        return samples;
    }

private:
    bool Expect(bool condition, const std::string& what)
    {
        if (!condition && why_.empty())
            why_ = "no " + what;
        return condition;
    }

    // Whether a line of Deravu's that lists "My Surfaces" names every unit
    // linked, read for up to kStartSeconds. The units and P are read
    // meanwhile: a unit whose output is not read stops reading its link once
    // its pipe is full, and Deravu's sends to it wait.
    bool AllLinked(const std::vector<std::string>& units)
    {
        const auto listsAll = [&](const std::string& line) {
            return line.rfind("My Surfaces:", 0) == 0 &&
                   std::all_of(units.begin(), units.end(),
                               [&](const std::string& unit) { return line.find(unit) != std::string::npos; });
        };
        return deravu_->WaitForLineWhere(listsAll, kStartSeconds, [&] {
            p_->WaitLine([](const std::string&) { return false; }, 0);
            DrainUnits();
        });
    }

    // The first of count positions in a row that differ from every position
    // of the previous legs still in flight.
    int NextValue(int count)
    {
        if (next_ + count >= kFaderPositions)
            next_ = 1;
        const int first = next_;
        next_ += count;
        return first;
    }

    // count fader moves on each unit, the units in turn, one every gap
    // microseconds on each unit; strips and positions taken in turn.
    std::vector<Sample> Moves(int count, int gap)
    {
        std::vector<Sample> samples;
        std::vector<std::string> sequences;
        // Each move of the leg a position of its own: which unit shows which
        // of P's strips is Deravu's order of the units, not theirs.
        const int first = NextValue(count * unitCount_);
        // P's and the units' lines are read while the moves are written: a
        // program whose output is not read stops once its pipe is full, and
        // its stamps with it. The reader only reads; this thread only
        // writes commands.
        std::atomic<bool> writing{true};
        std::thread reader([&] {
            while (writing.load()) {
                p_->WaitLine([](const std::string&) { return false; }, kSliceMilliseconds);
                DrainUnits();
            }
        });
        Micros next = Bench::MonotonicMicroseconds();
        for (int i = 0; i < count; ++i) {
            const Micros now = Bench::MonotonicMicroseconds();
            if (now < next)
                std::this_thread::sleep_for(std::chrono::microseconds(next - now));
            next += gap;
            for (int u = 0; u < unitCount_; ++u) {
                Sample sample{u, i % kStripsPerUnit, first + i * unitCount_ + u, 0, std::nullopt};
                sequences.push_back(units_[static_cast<size_t>(u)]->Send("send 0 " + std::to_string(sample.strip) +
                                                                         " 0 0 " + std::to_string(sample.value)));
                samples.push_back(sample);
            }
        }
        writing.store(false);
        reader.join();
        // The simulator's result of each move carries the time it wrote it.
        for (size_t i = 0; i < samples.size(); ++i) {
            const std::string line =
                units_[static_cast<size_t>(samples[i].unit)]->Result(sequences[i], kLineMilliseconds);
            samples[i].start = IntField(line, "t");
        }
        return samples;
    }

    // Reads every peer's output until each sample arrived or settle ms
    // passed after the last was sent.
    template <typename Arrival>
    void Await(std::vector<Sample>& samples, int settle, Arrival arrival)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settle);
        for (;;) {
            bool all = true;
            for (Sample& sample : samples) {
                if (!sample.end)
                    sample.end = arrival(sample);
                all = all && sample.end.has_value();
            }
            if (all || std::chrono::steady_clock::now() >= deadline)
                return;
            p_->WaitLine([](const std::string&) { return false; }, kSliceMilliseconds);
            DrainUnits();
        }
    }

    void DrainUnits()
    {
        for (auto& unit : units_)
            unit->WaitLine([](const std::string&) { return false; }, kSliceMilliseconds);
    }

    // P's callback for the sample's position (on whichever strip the
    // sample's unit shows).
    std::optional<Micros> ArrivalAtP(const Sample& sample)
    {
        pArrivals_.Scan(p_->Lines(), [](const std::string& line) -> std::optional<Arrivals::Key> {
            // P confirms each request of its fader's value (control 6,
            // primitive 0) before it takes it.
            if (Field(line, "kind") != "processor" || Field(line, "callback") != "confirm" || Field(line, "b") != "6" ||
                Field(line, "c") != "0")
                return std::nullopt;
            return Arrivals::Key{std::string(), IntField(line, "value")};
        });
        return pArrivals_.First({std::string(), sample.value}, sample.start);
    }
    // A unit's reading of a fader message of the sample's strip (on that
    // unit) and position.
    std::optional<Micros> ArrivalAtUnit(const Sample& sample)
    {
        std::optional<Micros> first;
        for (size_t u = 0; u < units_.size(); ++u) {
            Arrivals& arrivals = unitArrivals_[u];
            arrivals.Scan(units_[u]->Lines(), [](const std::string& line) -> std::optional<Arrivals::Key> {
                if (Field(line, "kind") != "recv" || Field(line, "type") != "0")
                    return std::nullopt;
                return Arrivals::Key{Field(line, "section"), IntField(line, "value")};
            });
            const std::optional<Micros> at = arrivals.First({std::to_string(sample.strip), sample.value}, sample.start);
            if (at && (!first || *at < *first))
                first = at;
        }
        return first;
    }

    // The times a peer's lines say a value arrived, by where and what,
    // gathered as the lines come.
    struct Arrivals {
        using Key = std::pair<std::string, int64_t>;
        size_t scanned = 0;
        std::map<Key, std::vector<Micros>> at;

        template <typename KeyOf>
        void Scan(const std::vector<std::string>& lines, KeyOf keyOf)
        {
            for (; scanned < lines.size(); ++scanned)
                if (const std::optional<Key> key = keyOf(lines[scanned]))
                    at[*key].push_back(IntField(lines[scanned], "t"));
        }
        std::optional<Micros> First(const Key& key, Micros after) const
        {
            const auto found = at.find(key);
            if (found != at.end())
                for (const Micros t : found->second)
                    if (t >= after)
                        return t;
            return std::nullopt;
        }
    };

    const int unitCount_;
    KyTempFolder work_{"road-"};
    KyTempFolder deravuHome_{"road-deravu-"};
    KyTempFolder pHome_{"road-p-"};
    const std::string stamps_;
    std::unique_ptr<ProbeProcess> observer_;
    std::unique_ptr<PeerProcess> workstation_;
    std::unique_ptr<DeravuProcess> deravu_;
    std::unique_ptr<PeerProcess> p_;
    std::vector<std::unique_ptr<PeerProcess>> units_;
    Arrivals pArrivals_;
    std::vector<Arrivals> unitArrivals_;
    bool ready_ = false;
    std::string why_;
    int next_ = 1;
};

// The figures of a configuration with a number of units, over its runs.
struct Figures {
    Leg up, down, trip;
    Leg first;  // the first move of runs whose road was not there
    int runs = 0;
    int open = 0;  // runs whose first move reached P
    std::string why;
};

std::string Suffix(int units)
{
    return units == 1 ? "" : ", " + std::to_string(units) + " units";
}

void PrintLeg(const char* leg, const std::string& label, const Figures& f, const Leg& figures)
{
    if (figures.latencies.empty()) {
        std::printf("road %s p99 %s: not measured (%s)\n", leg, label.c_str(),
                    f.why.empty() ? "no value arrived" : f.why.c_str());
        return;
    }
    std::printf("road %s p50 %s: %.0f us\n", leg, label.c_str(), Bench::Percentile(figures.latencies, 0.5));
    std::printf("road %s p99 %s: %.0f us  [%zu values, %zu lost]\n", leg, label.c_str(),
                Bench::Percentile(figures.latencies, 0.99), figures.sent, figures.lost);
}

void PrintHops(const char* leg, const std::string& label, const Leg& figures)
{
    for (const auto& [hop, delays] : figures.hops)
        std::printf("road %s hop %s p50 %s: %.0f us  [after the leg's start; p99 %.0f us, %zu seen]\n", leg,
                    hop.c_str(), label.c_str(), Bench::Percentile(delays, 0.5), Bench::Percentile(delays, 0.99),
                    delays.size());
}

// Where the slowest values of a leg (those at or above its p99) spent their
// time: the mean of each stretch between the points they passed. A tail of
// one hop's own making shows in that stretch; waits for the processor show
// where each value happened to be.
void PrintSlowest(const char* leg, const std::string& label, const Leg& figures)
{
    if (figures.stretches.empty())
        return;
    const double p99 = Bench::Percentile(figures.latencies, 0.99);
    std::map<std::string, double> sums;
    size_t slow = 0;
    for (const auto& [delay, stretches] : figures.stretches) {
        if (delay < p99)
            continue;
        ++slow;
        for (const auto& [stretch, micros] : stretches)
            sums[stretch] += micros;
    }
    std::printf("road %s slowest by stretch %s:", leg, label.c_str());
    const char* separator = " ";
    for (const auto& [stretch, sum] : sums) {
        std::printf("%s%s %.0f us", separator, stretch.c_str(), sum / static_cast<double>(slow));
        separator = ", ";
    }
    std::printf("  [mean of the %zu values at or above p99]\n", slow);
}

// Each leg's p99 against the interval that batches it plus 1 ms.
void PrintGoal(const char* leg, const std::string& label, const Leg& figures, int intervalMs)
{
    if (figures.latencies.empty())
        return;
    const double p99 = Bench::Percentile(figures.latencies, 0.99);
    const double goal = (intervalMs + 1) * 1000.0;
    std::printf("road %s p99 %s within %d ms + 1 ms: %s\n", leg, label.c_str(), intervalMs, p99 <= goal ? "yes" : "no");
}

}  // namespace

int main()
{
    ::signal(SIGPIPE, SIG_IGN);
    // Forked before any peer or reader thread exists.
    Bench::RawOneWay raw;
    if (!raw.Ready()) {
        std::fprintf(stderr, "main road benchmark: the reference's connection did not open\n");
        return 1;
    }
    const std::vector<Configuration>& configurations = Configurations();
    const int unitCounts[] = {1, 4};
    std::map<std::pair<size_t, int>, Figures> all;
    std::vector<double> reference;
    int runs = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (size_t c = 0; c < configurations.size(); ++c) {
            for (const int units : unitCounts) {
                Figures& f = all[{c, units}];
                ++f.runs;
                char tag[48];
                std::snprintf(tag, sizeof tag, "r%dc%zuu%d-", round, c, units);
                RoadRun run(configurations[c], units, runs++, tag);
                if (!run.Ready()) {
                    f.why = run.Why();
                    std::fprintf(stderr, "%s%s: %s\n", configurations[c].label, Suffix(units).c_str(), f.why.c_str());
                    continue;
                }
                const std::vector<Sample> first = run.FirstMove();
                if (!first.front().end) {
                    f.why = "no fader move reached P within " + std::to_string(kRoadMilliseconds / 1000) + " s";
                    AddSamples(first, run.Stamps(), f.first);
                    continue;
                }
                ++f.open;
                const std::vector<Sample> up = run.Up(kValuesPerLeg, kGapMicroseconds);
                const std::vector<Sample> down = run.Down(kValuesPerLeg, kGapMicroseconds);
                const std::vector<Sample> trip = run.RoundTrip(kRoundTrips, kGapMicroseconds);
                const std::vector<Stamp> stamps = run.Stamps();
                AddSamples(up, stamps, f.up);
                AddSamples(down, stamps, f.down);
                AddSamples(trip, stamps, f.trip);
                // The reference's rounds alternate with the unbatched runs.
                if (configurations[c].settings.size() == 2 && units == 1) {
                    std::vector<int64_t> sent, got;
                    if (raw.Values(kValuesPerLeg, kGapMicroseconds, sent, got))
                        for (size_t i = 0; i < sent.size(); ++i)
                            reference.push_back(static_cast<double>(got[i] - sent[i]));
                }
            }
        }
    }
    if (reference.empty()) {
        // No unbatched run measured: the reference alone.
        std::vector<int64_t> sent, got;
        for (int round = 0; round < kRounds && raw.Values(kValuesPerLeg, kGapMicroseconds, sent, got); ++round)
            for (size_t i = 0; i < sent.size(); ++i)
                reference.push_back(static_cast<double>(got[i] - sent[i]));
    }
    std::printf("raw one-way TCP p50: %.0f us  [%zu values %d us apart]\n", Bench::Percentile(reference, 0.5),
                reference.size(), kGapMicroseconds);
    std::printf("raw one-way TCP p99: %.0f us\n", Bench::Percentile(reference, 0.99));
    // The interval each configuration batches at, in ms (0: unbatched).
    const int intervals[] = {1, 33, 0};
    for (size_t c = 0; c < configurations.size(); ++c) {
        for (const int units : unitCounts) {
            const Figures& f = all[{c, units}];
            const std::string label = configurations[c].label + Suffix(units);
            std::printf("road runs %s: %d, %d with the road open\n", label.c_str(), f.runs, f.open);
            PrintLeg("up", label, f, f.up);
            PrintLeg("down", label, f, f.down);
            PrintLeg("round trip", label, f, f.trip);
            PrintHops("up", label, f.up);
            PrintHops("down", label, f.down);
            PrintHops("first move", label, f.first);
            PrintSlowest("up", label, f.up);
            PrintSlowest("down", label, f.down);
            if (intervals[c] > 0) {
                PrintGoal("up", label, f.up, intervals[c]);
                PrintGoal("down", label, f.down, intervals[c]);
            }
            std::fflush(stdout);
        }
    }
    const Figures& unbatched = all[{2, 1}];
    const double plain = Bench::Percentile(reference, 0.99);
    for (const auto& [leg, figures] :
         {std::pair<const char*, const Leg*>{"up", &unbatched.up}, {"down", &unbatched.down}}) {
        if (figures->latencies.empty()) {
            std::printf("road %s p99 unbatched vs raw one-way TCP: not measured (%s)\n", leg,
                        unbatched.why.empty() ? "no value arrived" : unbatched.why.c_str());
            continue;
        }
        const double ratio = plain > 0 ? Bench::Percentile(figures->latencies, 0.99) / plain : 0.0;
        std::printf("road %s p99 unbatched vs raw one-way TCP: %.2f\n", leg, ratio);
        std::printf("road %s p99 unbatched within 5 x raw one-way TCP: %s\n", leg, ratio <= 5.0 ? "yes" : "no");
    }
    std::fflush(stdout);
    return 0;
}
