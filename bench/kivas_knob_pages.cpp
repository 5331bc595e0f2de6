// The adapter's knob pages on the protocol library: the equaliser's
// response curve with five enabled peaks against a flat one, a 1000-cell
// knob set published against 1000 bare pushes of cells into an array, each
// pair alternately in the same rounds; and the shared scales of start-up in
// milliseconds (the median of fresh library starts).
#include <cstdio>
#include <memory>
#include <vector>

#include "adapters/kivas/controls/OmKnobSet.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/processors/OmEq.h"
#include "bench/bench_support.h"
#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"
#include "client/RazevManager.h"

namespace {

constexpr int kRounds = 7;
constexpr int kDrawsPerRound = 200;
constexpr int kCells = 1000;
constexpr int kPublishesPerRound = 3;
constexpr int kScaleStarts = 5;

// Returns false as soon as a drawing reports a nonzero result, and then no ratio is printed.
bool CurveRatio()
{
    OmEq peaks(nullptr, 19, 20, 21);
    OmEq flat(nullptr, 19, 20, 21);
    const float centres[] = {100.0F, 300.0F, 1000.0F, 3000.0F, 10000.0F};
    // centres holds five frequencies and is indexed by band, so it needs an entry for every band
    // if OmEq::kBands grows.
    for (int32_t band = 0; band < OmEq::kBands; ++band) {
        peaks.SetBandValue(band, kEqRoleFrequency, centres[band]);
        // Even bands are raised by 9 and odd ones lowered by 9, so bands 0 to 4 get +9, -9, +9,
        // -9, +9. The flat equaliser gets no band calls at all.
        peaks.SetBandValue(band, kEqRoleGain, band % 2 == 0 ? 9.0F : -9.0F);
        peaks.SetBandEnabled(band, true);
    }
    Bench::Rounds rounds;
    if (!Bench::AlternateRounds(
            kRounds, kDrawsPerRound, [&](int) { return peaks.DrawResponse() == 0; },
            [&](int) { return flat.DrawResponse() == 0; }, rounds))
        return false;
    Bench::PrintRatio("kivas eq curve five peaks vs flat", rounds.ratios, "(one drawing each)");
    return true;
}

bool PublishRatio()
{
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> sets, pushes;
        for (int i = 0; i < kPublishesPerRound; ++i) {
            // A fresh set on each pass, so that Publish handles 1000 cells it has not published
            // before.
            OmKnobSet set;
            set.Init(17, 22, nullptr, true);
            for (int32_t position = 0; position < kCells; ++position)
                set.GetOrAddBlankCell({position, false});
            // The clock starts once the set is filled, so adding the cells is not part of the
            // figure.
            auto start = Bench::Clock::now();
            set.Publish();
            sets.push_back(Bench::Microseconds(Bench::Clock::now() - start));

            KyControlKnobCellArray array;
            std::vector<std::unique_ptr<KyControlKnobCell>> cells;
            // The cells are allocated before the clock restarts, so the reference times the pushes
            // alone.
            for (int c = 0; c < kCells; ++c)
                cells.push_back(std::make_unique<KyControlKnobCell>());
            start = Bench::Clock::now();
            for (auto& cell : cells) {
                uint32_t member = 0;
                if (array.PushBack(*cell, &member) != 0)
                    return false;
            }
            pushes.push_back(Bench::Microseconds(Bench::Clock::now() - start));
        }
        // One ratio a round: the median of three publishes over the median of three push loops.
        ratios.push_back(Bench::Median(sets) / Bench::Median(pushes));
    }
    Bench::PrintRatio("kivas knob set publish ratio", ratios, "(1000 cells against 1000 pushes)");
    return true;
}

// Must be entered with the library stopped, because each pass starts and stops it itself.
bool SharedScalesMs()
{
    std::vector<double> starts;
    for (int i = 0; i < kScaleStarts; ++i) {
        if (RazevManager::Initialize(2, kRazevInterfaceRevision) != 0)
            return false;
        // Only CreateSharedScales is timed; the library's start and stop fall outside the clock.
        const auto start = Bench::Clock::now();
        CreateSharedScales();
        // Microseconds to milliseconds: 2500 becomes 2.5.
        starts.push_back(Bench::Microseconds(Bench::Clock::now() - start) / 1000.0);
        RazevManager::Destroy();
    }
    const Bench::Spread s = Bench::SpreadOf(starts);
    std::printf("kivas shared scales ms: %.3f  (starts %.3f .. %.3f, %zu starts)\n", s.median, s.low, s.high,
                starts.size());
    std::fflush(stdout);
    return true;
}

}  // namespace

int main()
{
    if (RazevManager::Initialize(2, kRazevInterfaceRevision) != 0) {
        std::fprintf(stderr, "the protocol library did not start\n");
        return 1;
    }
    // A failed curve skips the publish measurement, but Destroy below still runs.
    const bool drawn = CurveRatio() && PublishRatio();
    RazevManager::Destroy();
    // The scales are measured only after that Destroy, and not at all if an earlier measurement
    // failed.
    if (!drawn || !SharedScalesMs()) {
        std::fprintf(stderr, "a library call failed\n");
        return 1;
    }
    return 0;
}
