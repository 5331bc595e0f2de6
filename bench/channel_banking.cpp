// A bank move of a node with 1,000 visible strips on 32 channels (four mix
// units of eight), the protocol library loaded from beside the program but
// not started (so nothing is published): the whole SetBank on the worker
// thread under the global application lock (strip lists, the move, the
// units told, node event 45, the attribute writes answered at once), and
// the channel table's share of it alone. Moves of +1 and -1 alternate, so
// every move changes what each channel shows. No reference exists: each
// figure is the median of the rounds' means with the rounds' spread.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/node/CChannelTable.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/runtime/KyWorkerThread.h"

namespace {

constexpr int kStrips = 1000;
constexpr int kUnits = 4;
constexpr int kRounds = 9;
constexpr int kMovesPerRound = 2000;

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread Of(std::vector<double> rounds)
{
    std::sort(rounds.begin(), rounds.end());
    return {rounds[rounds.size() / 2], rounds.front(), rounds.back()};
}

// Microseconds per move over one round of moves.
template <typename Move>
double Round(Move move)
{
    const auto start = Bench::Clock::now();
    for (int i = 0; i < kMovesPerRound; ++i)
        move(i % 2 == 0 ? 1 : -1);
    return Bench::Microseconds(Bench::Clock::now() - start) / kMovesPerRound;
}

}  // namespace

int main()
{
    using namespace NodeTest;

    Journal journal;
    auto state = std::make_shared<AppNodeState>();
    for (int strip = 0; strip < kStrips; ++strip) {
        const std::string digits = std::to_string(strip);
        std::u16string name = u"S";
        name.append(digits.begin(), digits.end());
        state->processors.push_back(Processor(0, name));
    }
    auto units = std::make_shared<FakeUnitChannels>();
    for (int unit = 0; unit < kUnits; ++unit)
        units->AddUnit(2, 8, 8);

    std::vector<double> node;
    std::vector<double> table;
    bool ok = false;
    {
        ManagerFixture fixture(CNodeManagerSettings{FakeMakers(journal, {CSectionKind::ChannelStrip}), "", nullptr});
        fixture.OnWorker([&] { fixture.Manager().SetUnits(units); });
        fixture.Assign(App("bench", u"Bench", 1), state);
        CKyNodeQV2* focused = nullptr;
        fixture.OnWorker([&] { focused = fixture.Manager().GetFocusedNode(); });

        CChannelTable alone;
        alone.SetupChannels(kUnits * 8);
        alone.SetupStripSlots(kStrips, CChannelTable::kBankSize);
        alone.ResetChannelFlags();
        std::vector<int32_t> channels(size_t(kUnits * 8));
        for (size_t channel = 0; channel < channels.size(); ++channel)
            channels[channel] = int32_t(channel);

        for (int round = 0; round < kRounds; ++round) {
            fixture.OnWorker([&] {
                node.push_back(Round([&](int32_t move) { focused->Banking().SetBank(move, 0); }));
                units->Personality(2).moves.clear();
                units->Personality(2).cleared.clear();
            });
            table.push_back(Round([&](int32_t move) {
                alone.ClearStripChannels();
                alone.AssignStripsToChannels({channels, 0, int32_t(channels.size()), 8}, move, 0, false);
            }));
        }
        fixture.OnWorker([&] { ok = focused->Banking().Table().StripCount() == kStrips; });
    }
    if (!ok) {
        std::printf("channel banking: the node did not show %d strips\n", kStrips);
        return 1;
    }
    const Spread whole = Of(node);
    const Spread part = Of(table);
    std::printf("SetBank 1000 strips 32 channels (us per move): %.3f (rounds %.3f .. %.3f)\n", whole.median, whole.low,
                whole.high);
    std::printf("channel table move 1000 strips 32 channels (us per move): %.3f (rounds %.3f .. %.3f)\n", part.median,
                part.low, part.high);
    return 0;
}
