// The adapter's part of the road with the protocol library running, in
// this process: the host's declaration of a mixer of Session A's kind
// (each strip a gain, a mute, a solo, a phase, six meters, an automation
// mode and an aux send) from Start until the adapter reports ready, for
// 16, 64 and 256 strips, against the same number of declarations no
// processor claims; and one 30 Hz frame of meter Floats for 6 meters of 64
// shown strips through the adapter's dispatch to the strips' meters,
// against a bare map find and call per value. Each pair alternates in the
// same process; one figure a line. And the whole road through real
// processes (KivasRoadRun.h): a unit's fader move until H prints its gain
// (up), H's gain until the unit reads its motor-fader message (down), with
// "UseBatchProcessorSends" on and off, p50 and p99 of each against one-way
// values of a raw TCP connection between two processes, whose rounds
// alternate with the road's runs; and a transport unit's jog turned at 100
// Hz until H prints the active machine's position, its p99 against the
// fader's up leg in runs that alternate with it. Run inside the test namespace (the end of
// a list registers the node through its DNS-SD daemon).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adapters/kivas/adapter/OmAdapter.h"
#include "adapters/kivas/processors/OmChannelTable.h"
#include "bench/KivasRoadRun.h"
#include "bench/RawOneWay.h"
#include "bench/bench_support.h"
#include "client/KyCallbackArgForms.h"
#include "platform/tests/KyTestSettingsHome.h"

namespace {

constexpr int kRounds = 5;
constexpr int kListsPerRound = 3;
constexpr int kFramesPerRound = 200;
constexpr int kMeterStrips = 64;
constexpr int kMetersPerStrip = 6;
constexpr double kFramesPerSecond = 30.0;

struct Message {
    KivasMessageHeader header;
    std::vector<uint8_t> data;
};

Message Text(uint32_t code, uint32_t id, const std::string& text)
{
    Message m{{kKivasClassSystem, code, id, 0, static_cast<uint32_t>(text.size() + 1), kKivasValueText},
              std::vector<uint8_t>(text.begin(), text.end())};
    m.data.push_back(0);
    return m;
}

// The parameter id of strip n's k-th parameter.
uint32_t Id(int n, int k)
{
    return static_cast<uint32_t>(n * 100 + k);
}

// Begin, the declarations of `strips` strips of Session A's kind (or, with
// `claimed` false, as many on a page no processor takes), end.
std::vector<Message> ParameterList(int strips, bool claimed)
{
    std::vector<Message> list{{{kKivasClassSystem, kKivasBeginParameterList, 0, 0, 0, 0}, {}}};
    for (int n = 1; n <= strips; ++n) {
        const std::string strip = std::to_string(n);
        const std::string page = claimed ? "Mixer|" : "Elsewhere|";
        std::vector<std::string> paths = {"s2ga|Gain",  "s3mu|Mute",       "s3mu|Solo",
                                          "s3mu|Phase", "Automation Mode", "a1aux|Gain"};
        for (int meter = 1; meter <= kMetersPerStrip; ++meter)
            paths.push_back("Output #" + std::to_string(meter) + "|Peak Level");
        for (size_t k = 0; k < paths.size(); ++k) {
            const uint32_t id = Id(n, static_cast<int>(k));
            list.push_back(Text(kKivasDeclareParameter, id, page + strip + "|" + paths[k]));
            list.push_back(Text(kKivasParameterDetail, id, "Mixer|Ch " + strip + " (" + strip + " - Mono Audio)"));
            list.push_back(Text(kKivasParameterExtra, id, "Mixer|Strip-" + strip));
        }
    }
    list.push_back({{kKivasClassSystem, kKivasEndParameterList, 0, 0, 0, 0}, {}});
    return list;
}

size_t Declarations(int strips)
{
    return static_cast<size_t>(strips) * (6 + kMetersPerStrip);
}

void Run(OmAdapter& adapter, const std::vector<Message>& list)
{
    KyScopedLock hold(OmAdapter::AdapterLock());
    adapter.Start();
    for (const Message& m : list)
        adapter.Dispatch(&m.header, m.data.empty() ? nullptr : m.data.data());
}

void Stop(OmAdapter& adapter)
{
    KyScopedLock hold(OmAdapter::AdapterLock());
    adapter.Stop();
}

volatile float g_sink = 0;

class SinkControl final : public OmKyControl {
public:
    void OnHostFloat(uint32_t, float value) override { g_sink = value; }
};

void StartToReady(OmAdapter& adapter, int strips)
{
    const std::vector<Message> claimed = ParameterList(strips, true);
    const std::vector<Message> bare = ParameterList(strips, false);
    // Each sample is a start, the list and the stop.
    const auto timed = [&](const std::vector<Message>& list) {
        return [&adapter, &list](int) {
            Run(adapter, list);
            Stop(adapter);
            return true;
        };
    };
    Bench::Rounds rounds;
    if (!Bench::AlternateRounds(kRounds, kListsPerRound, timed(claimed), timed(bare), rounds)) {
        std::printf("kivas start to ready %d strips vs unclaimed list: not measured\n", strips);
        return;
    }
    const double perDescriptor = Bench::Median(rounds.aMedians) * 1000.0 / static_cast<double>(Declarations(strips));
    char note[160];
    std::snprintf(note, sizeof note, "[%zu declarations; %.0f ns per declaration, start and stop included]",
                  Declarations(strips), perDescriptor);
    const std::string label = "kivas start to ready " + std::to_string(strips) + " strips vs unclaimed list";
    Bench::PrintRatio(label.c_str(), rounds.ratios, note);
}

void MeterFrames(OmAdapter& adapter)
{
    Run(adapter, ParameterList(kMeterStrips, true));
    {
        KyScopedLock hold(OmAdapter::AdapterLock());
        KyAttributeChangeForm shown{};
        shown.key = OmKyProcessor::kSurfaceIsVisible;
        shown.value = 1;
        for (int n = 1; n <= kMeterStrips; ++n)
            adapter.Channels()->GetChannel(n)->OnProcessorCallback(kEVT_AttributeChange, 0, &shown);
    }
    std::vector<KivasMessageHeader> frame;
    SinkControl sink;
    std::map<uint32_t, OmKyControl*> bareMap;
    for (int n = 1; n <= kMeterStrips; ++n) {
        for (int k = 0; k < 12; ++k)
            bareMap[Id(n, k)] = &sink;
        for (int meter = 0; meter < kMetersPerStrip; ++meter)
            frame.push_back({kKivasClassParameter, kKivasParameterValue, Id(n, 6 + meter), 0, 4, kKivasValueFloat});
    }
    float level = -40.0F;
    const auto routed = [&](int) {
        level = level > -1.0F ? -40.0F : level + 0.5F;
        for (const KivasMessageHeader& header : frame) {
            KyScopedLock hold(OmAdapter::AdapterLock());
            adapter.Dispatch(&header, &level);
        }
        return true;
    };
    const auto bare = [&](int) {
        level = level > -1.0F ? -40.0F : level + 0.5F;
        for (const KivasMessageHeader& header : frame) {
            const auto found = bareMap.find(header.parameterId);
            if (found != bareMap.end())
                found->second->OnHostFloat(header.parameterId, level);
        }
        return true;
    };
    Bench::Rounds rounds;
    Bench::AlternateRounds(kRounds, kFramesPerRound, routed, bare, rounds);
    const double frameMicros = Bench::Median(rounds.aMedians);
    char note[200];
    std::snprintf(
        note, sizeof note, "[%zu meter Floats a frame; %.0f ns each through the adapter, %.3f%% of one core at 30 Hz]",
        frame.size(), frameMicros * 1000.0 / static_cast<double>(frame.size()), frameMicros * kFramesPerSecond / 1e4);
    Bench::PrintRatio("kivas meter frame vs bare map lookup", rounds.ratios, note);
    Stop(adapter);
}

constexpr int kRoadRounds = 2;
constexpr int kRoadValues = 200;
// Faders at 200 Hz at most: each value waits for the one before as well.
constexpr int kRoadGapMicroseconds = 5000;
// The jog at 100 Hz.
constexpr int kWheelGapMicroseconds = 10000;

struct RoadLegs {
    std::vector<double> up, down;
    size_t upLost = 0, downLost = 0;
    int runs = 0, ready = 0;
    std::string why;
};

void AddLeg(const std::vector<KivasRoad::Sample>& samples, std::vector<double>& latencies, size_t& lost)
{
    for (const KivasRoad::Sample& sample : samples) {
        if (sample.end)
            latencies.push_back(static_cast<double>(*sample.end - sample.start));
        else
            ++lost;
    }
}

void PrintRoadLeg(const char* leg, const char* batching, const std::vector<double>& latencies, size_t lost,
                  const RoadLegs& legs, double rawP99)
{
    if (latencies.empty()) {
        std::printf("kivas road %s p99 vs raw TCP%s: not measured (%s)\n", leg, batching,
                    legs.why.empty() ? "no value arrived" : legs.why.c_str());
        return;
    }
    const double p99 = Bench::Percentile(latencies, 0.99);
    std::printf("kivas road %s p50%s: %.0f us\n", leg, batching, Bench::Percentile(latencies, 0.5));
    std::printf("kivas road %s p99%s: %.0f us  [%zu values, %zu lost, %d of %d runs ready]\n", leg, batching, p99,
                latencies.size() + lost, lost, legs.ready, legs.runs);
    std::printf("kivas road %s p99 vs raw TCP%s: %.2f\n", leg, batching, rawP99 > 0 ? p99 / rawP99 : 0.0);
}

// The road's legs with "UseBatchProcessorSends" on (the default) and off,
// the configurations alternating, each run followed by a round of the
// reference.
void Road(Bench::RawOneWay& raw)
{
    RoadLegs legs[2];
    RoadLegs wheel;
    std::vector<double> reference;
    int run = 0;
    for (int round = 0; round < kRoadRounds; ++round) {
        ++wheel.runs;
        {
            KivasRoad::Run road(true, run++, KivasRoad::UnitKind::kTransport);
            if (road.Ready()) {
                ++wheel.ready;
                AddLeg(road.Wheel(kRoadValues, kWheelGapMicroseconds), wheel.up, wheel.upLost);
            } else {
                wheel.why = road.Why();
                std::fprintf(stderr, "kivas wheel road run %d: %s\n", run, wheel.why.c_str());
            }
        }
        for (int c = 0; c < 2; ++c) {
            RoadLegs& f = legs[c];
            ++f.runs;
            {
                KivasRoad::Run road(c == 0, run++);
                if (road.Ready()) {
                    ++f.ready;
                    AddLeg(road.Up(kRoadValues, kRoadGapMicroseconds), f.up, f.upLost);
                    AddLeg(road.Down(kRoadValues, kRoadGapMicroseconds), f.down, f.downLost);
                } else {
                    f.why = road.Why();
                    std::fprintf(stderr, "kivas road run %d: %s\n", run, f.why.c_str());
                }
            }
            std::vector<int64_t> sent, got;
            if (raw.Values(kRoadValues, kRoadGapMicroseconds, sent, got))
                for (size_t i = 0; i < sent.size(); ++i)
                    reference.push_back(static_cast<double>(got[i] - sent[i]));
        }
    }
    const double rawP99 = Bench::Percentile(reference, 0.99);
    std::printf("raw one-way TCP p50: %.0f us  [%zu values %d us apart]\n", Bench::Percentile(reference, 0.5),
                reference.size(), kRoadGapMicroseconds);
    std::printf("raw one-way TCP p99: %.0f us\n", rawP99);
    const char* batching[2] = {"", " with UseBatchProcessorSends off"};
    for (int c = 0; c < 2; ++c) {
        PrintRoadLeg("up", batching[c], legs[c].up, legs[c].upLost, legs[c], rawP99);
        PrintRoadLeg("down", batching[c], legs[c].down, legs[c].downLost, legs[c], rawP99);
    }
    if (wheel.up.empty() || legs[0].up.empty()) {
        std::printf("kivas wheel road p99 vs fader road: not measured (%s)\n",
                    wheel.why.empty() ? "no value arrived" : wheel.why.c_str());
    } else {
        const double p99 = Bench::Percentile(wheel.up, 0.99);
        std::printf("kivas wheel road p99: %.0f us  [%zu turns, %zu lost, %d of %d runs ready]\n", p99,
                    wheel.up.size() + wheel.upLost, wheel.upLost, wheel.ready, wheel.runs);
        std::printf("kivas wheel road p99 vs fader road: %.2f\n", p99 / Bench::Percentile(legs[0].up, 0.99));
    }
    std::fflush(stdout);
}

}  // namespace

int main()
{
    ::signal(SIGPIPE, SIG_IGN);
    // Forked before any thread of the benchmark exists.
    Bench::RawOneWay raw;
    if (!raw.Ready()) {
        std::printf("kivas road: the reference's connection did not open\n");
        return 1;
    }
    Road(raw);
    KyTestSettingsHome home;
    OmAdapter adapter;
    if (adapter.IsInert()) {
        std::printf("kivas road: the protocol library refused the adapter\n");
        return 1;
    }
    for (int strips : {16, 64, 256})
        StartToReady(adapter, strips);
    MeterFrames(adapter);
    return 0;
}
