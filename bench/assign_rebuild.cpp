// Rebuilding the Assign page's strip list for 256 strips of 32 mix units
// over a node of 2000 tracks (the codes and texts read from the node, the
// rows made), alternately with filling the same list directly with the same
// texts and icons, the reference of the ratio. Offscreen.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/KyText.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/settings/CTabDialogAssign.h"
#include "surfaceapp/settings/presenters/tests/SettingsTestUnit.h"

namespace {

using namespace NodeTest;

// Units times strips per unit gives the row count, 32 * 8 = 256, which main checks before any
// timing starts.
constexpr int kUnits = 32;
constexpr int kStripsPerUnit = 8;
constexpr int kTracks = 2000;
// Odd, so that Median, which takes the sorted sample at size / 2, returns the true middle one:
// index 5 of 11.
constexpr int kRounds = 11;
constexpr int kFillsPerRound = 5;

// The page with its rebuild in reach.
class BenchAssignPage : public CTabDialogAssign {
public:
    using CTabDialogAssign::CTabDialogAssign;
    void Rebuild() { Refresh(); }
};

// The same rows put into the list by hand.
void BareFill(QTreeWidget& list, const std::vector<QString>& units, const std::vector<QString>& assigned,
              const QIcon& icon)
{
    // Deletes the items of the previous fill, so tearing down the old rows is part of the time
    // measured for each fill.
    list.clear();
    QList<QTreeWidgetItem*> items;
    for (size_t row = 0; row < units.size(); ++row) {
        auto* item = new QTreeWidgetItem();
        item->setIcon(0, icon);
        item->setText(1, units[row]);
        item->setText(2, assigned[row]);
        items.push_back(item);
    }
    // The rows go in with one call rather than one insertion each, and the list takes ownership of
    // them, so nothing here deletes the items.
    list.addTopLevelItems(items);
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin on construction. The last
    // argument 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    Journal journal;
    ManagerFixture fixture(CNodeManagerSettings{FakeMakers(journal, {CSectionKind::ChannelStrip}), "", nullptr});
    auto state = std::make_shared<AppNodeState>();
    auto channels = std::make_shared<FakeUnitChannels>();
    QV2SurfaceList list;
    list.SetRenumberOnChange(true);
    for (int unit = 0; unit < kUnits; ++unit) {
        channels->AddUnit(2, kStripsPerUnit, kStripsPerUnit);
        list.Add(MakeTestUnit("ZI Ziv Sim (Desk " + std::to_string(unit) + ")", uint8_t(unit), 2, kStripsPerUnit));
    }
    list.Changed();
    for (int track = 0; track < kTracks; ++track) {
        auto processor = Processor(0, u"T" + KyWideString(std::to_string(track)));
        processor->ints[47] = track;
        state->processors.push_back(processor);
    }
    CKyNodeQV2* node = fixture.AssignActive(App("ws1", u"Bench", 7), state, channels);
    if (node == nullptr) {
        std::fprintf(stderr, "the node never came\n");
        return 1;
    }
    // Every other strip fixed to a track far down the list.
    fixture.OnWorker([&] {
        // Strip 0 gets track 1999, strip 2 gets 1997 and strip 254 gets 1745; the odd strips keep
        // what they had.
        for (int strip = 0; strip < kUnits * kStripsPerUnit; strip += 2)
            node->Banking().AssignStrip(strip, kTracks - 1 - strip, tString(), 0);
    });

    // The lambda holds list by reference. Since list is declared earlier in main, it is destroyed
    // after the page.
    BenchAssignPage page([&list] { return &list; });
    page.resize(700, 420);
    page.show();
    QApplication::processEvents();
    std::vector<QString> units;
    std::vector<QString> assigned;
    // The texts are copied out before timing, because BareFill clears this same widget and would
    // destroy the items they come from.
    for (int row = 0; row < page.StripList()->topLevelItemCount(); ++row) {
        units.push_back(page.StripList()->topLevelItem(row)->text(1));
        assigned.push_back(page.StripList()->topLevelItem(row)->text(2));
    }
    if (units.size() != size_t(kUnits * kStripsPerUnit)) {
        std::fprintf(stderr, "the page showed %zu rows\n", units.size());
        return 1;
    }
    QPixmap pixmap(32, 18);
    pixmap.fill(Qt::darkGreen);
    const QIcon icon(pixmap);

    std::vector<double> rebuild, bare, ratios;
    for (int round = 0; round < kRounds; ++round) {
        // Both contenders work on the same widget: BareFill starts from the rows Rebuild left, and
        // from the second round on Rebuild starts from BareFill's.
        auto start = Bench::Clock::now();
        for (int i = 0; i < kFillsPerRound; ++i)
            page.Rebuild();
        // Milliseconds per single fill: 10000 us for 5 fills is 2000 us each, stored as 2.0.
        rebuild.push_back(Bench::Microseconds(Bench::Clock::now() - start) / kFillsPerRound / 1000.0);
        start = Bench::Clock::now();
        for (int i = 0; i < kFillsPerRound; ++i)
            BareFill(*page.StripList(), units, assigned, icon);
        bare.push_back(Bench::Microseconds(Bench::Clock::now() - start) / kFillsPerRound / 1000.0);
        // Dividing within a round compares neighbouring measurements, so a slow spell of the
        // machine tends to weigh on both sides.
        ratios.push_back(rebuild.back() / bare.back());
    }
    std::printf("assign rebuild 256 strips: %.3f ms\n", Bench::Median(rebuild));
    // The median of the per-round ratios, which can differ from the ratio of the two medians.
    std::printf("assign rebuild / bare fill: %.2f\n", Bench::Median(ratios));
    page.hide();
    fixture.DestroyManager();
    return 0;
}
