// The strip's insert slots: a strip declared with two VST plug-ins of 32
// and 1000 parameters, published, against the same strip without them, in
// nanoseconds per declared parameter; and the catalogue walk of one insert
// parameter (the row by the plug-in's name, then the row's entry) against
// a bare substring scan of the catalogue's 33 match texts. Each pair
// alternates in the same rounds; one figure a line.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/inserts/OmInsertRow.h"
#include "adapters/kivas/inserts/tests/InsertParameter.h"
#include "adapters/kivas/processors/OmChannel.h"
#include "bench/bench_support.h"
#include "client/RazevManager.h"

namespace {

constexpr int kRounds = 7;
constexpr int kStripsPerRound = 5;
constexpr int kWalksPerRound = 20000;

std::u16string Wide(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The strip's own parameters, then, with `withPlugIns`, the two plug-ins.
std::vector<OmParameterDescriptor> StripParameters(bool withPlugIns)
{
    const std::u16string strip = u"Mixer|Vocal (1 - Mono Audio)";
    std::vector<OmParameterDescriptor> list;
    int32_t id = 1000;
    for (const char16_t* path : {u"Mixer|1|s2ga|Gain", u"Mixer|1|s3mu|Mute", u"Mixer|1|s3mu|Solo",
                                 u"Mixer|1|s3mu|Phase", u"Mixer|1|Rec Ready|x", u"Mixer|1|Automation Mode|x"})
        list.push_back(InsertParameter(++id, path, strip, u"Mixer|Strip-1", 2));
    if (!withPlugIns)
        return list;
    struct PlugIn {
        int slot;
        int parameters;
    };
    for (const PlugIn& p : {PlugIn{0, 32}, PlugIn{1, 1000}}) {
        const std::u16string slot = Wide(std::to_string(p.slot));
        const std::u16string instance = u"x|x|x|vst-" + slot;
        list.push_back(
            InsertParameter(++id, u"Mixer|1|VST Inserts|" + slot + u"|Bypass", u"Mixer|x|x|VSTDelay", instance, 1));
        for (int index = 0; index < p.parameters; ++index)
            list.push_back(InsertParameter(++id, u"Mixer|1|VST Inserts|" + slot + u"|" + Wide(std::to_string(index)),
                                           u"Mixer|x|x|VSTDelay|Param " + Wide(std::to_string(index)), instance, 2));
    }
    return list;
}

// Nanoseconds per parameter of declaring and publishing one strip.
double DeclareStrip(QuietLink& link, bool withPlugIns, bool& ok)
{
    std::vector<OmParameterDescriptor> list = StripParameters(withPlugIns);
    KyScopedLock hold(link.lock);
    const auto start = Bench::Clock::now();
    auto strip = std::make_unique<OmChannel>(&link, 1, list.front());
    for (OmParameterDescriptor& d : list)
        ok = strip->BindParameter(d) != nullptr && ok;
    strip->OnParametersComplete();
    strip.reset();
    return Bench::Microseconds(Bench::Clock::now() - start) * 1000.0 / static_cast<double>(list.size());
}

bool DeclarationRatio()
{
    QuietLink link;
    bool ok = true;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds && ok; ++round) {
        std::vector<double> with, without;
        for (int i = 0; i < kStripsPerRound; ++i) {
            with.push_back(DeclareStrip(link, true, ok));
            without.push_back(DeclareStrip(link, false, ok));
        }
        ratios.push_back(Bench::Median(with) / Bench::Median(without));
    }
    OmKyProcessor::ForgetAdapter(&link);
    if (!ok)
        return false;
    Bench::PrintRatio("kivas vst declaration ratio", ratios,
                      "(ns per parameter, 1040 with plug-ins of 32 and 1000 against 6 without)");
    return true;
}

volatile size_t g_found = 0;

bool CatalogueWalkRatio()
{
    // One parameter of the last row, whose entry is the last one tested.
    OmParameterDescriptor d =
        InsertParameter(1, u"Mixer|1|ZELK Inserts|0|Amplitude", u"Mixer|x|x|zzzFlanger", u"x|x|x|f", 2);
    std::vector<std::u16string> texts;
    for (const OmInsertRow& row : InsertCatalogue())
        texts.emplace_back(row.match);
    if (texts.size() != 33)
        return false;
    Bench::Rounds rounds;
    const bool ok = Bench::AlternateRounds(
        kRounds, kWalksPerRound,
        [&](int) {
            const OmInsertRow* row = FindInsertRow(d.GetDetailField(3));
            const OmKnobRow* entry =
                row != nullptr ? FindKnobRow(row->entries, {d.GetPathField(4), d.GetPathField(5), d.GetPathField(6)}, 2)
                               : nullptr;
            g_found = g_found + (entry != nullptr ? 1 : 0);
            return entry != nullptr;
        },
        [&](int) {
            const std::u16string name = d.GetDetailField(3);
            size_t hit = texts.size();
            for (size_t i = 0; i < texts.size() && hit == texts.size(); ++i)
                hit = name.find(texts[i]) != std::u16string::npos ? i : hit;
            g_found = g_found + hit;
            return hit + 1 == texts.size();
        },
        rounds);
    if (!ok)
        return false;
    Bench::PrintRatio("kivas catalogue walk ratio", rounds.ratios, "(one parameter each, against 33 finds)");
    return true;
}

}  // namespace

int main()
{
    if (RazevManager::Initialize(2, kRazevInterfaceRevision) != 0) {
        std::fprintf(stderr, "the protocol library did not start\n");
        return 1;
    }
    const bool ok = DeclarationRatio() && CatalogueWalkRatio();
    RazevManager::Destroy();
    if (!ok) {
        std::fprintf(stderr, "a declaration or a walk failed\n");
        return 1;
    }
    return 0;
}
