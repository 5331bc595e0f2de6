// Refilling the Surfaces page's two lists with 64 units each through its
// presenter (the rows made from the units, the selection kept, the buttons
// set), alternately with filling the same two lists directly with the same
// texts and icons, the reference of the ratio. Offscreen.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/settings/CTabDialogSurfaces.h"

namespace {

constexpr int kUnits = 64;
constexpr int kRounds = 15;
// One fill means both lists, so a round times 20 refills of the pair and then 20 bare fills of it.
constexpr int kFillsPerRound = 20;

class BenchUnit final : public SurfaceInfo {
public:
    BenchUnit(const std::string& name, const std::string& id, uint32_t type)
        : SurfaceInfo(name, id, KySocketAddress(0x7F000001u, 0))
    {
        type_ = type;
    }
    std::string GetModelName() const override { return "ZI Ziv"; }
    bool IsWheelIndex(int) const override { return false; }
};

// Both lists are served from the one vector, so each shows the same 64 units; the commands that
// would change them do nothing, which keeps the row count fixed between rounds.
class FixedLists : public CSurfacesCommands {
public:
    Units KnownUnits() override { return units; }
    Units UnitsInUse() override { return units; }
    // Bits 1 and 2 are set, matching the two type numbers that main gives its units.
    uint32_t TypeMaskInUse() override { return 0x6; }
    void AddSurfaces(const Units&, int) override {}
    void RemoveSurfaces(const Units&, int) override {}
    void ReorderSurfaces(bool, const Units&, int) override {}
    Connection ConnectListsChanged(std::function<void()>) override { return nullptr; }
    void SetUnifiedBanking(bool) override {}
    std::shared_ptr<CFirmwareUpdateManager> FirmwareManager() override { return nullptr; }
    Units units;
};

// The same rows put into a list by hand.
void BareFill(QTreeWidget& list, const std::vector<QString>& names, const QIcon& icon)
{
    // clear() deletes the items of the previous fill, which the list owns; without it the rows
    // would pile up from fill to fill.
    list.clear();
    for (const QString& name : names) {
        // Passing the list as parent appends the row and hands its ownership to the list.
        auto* item = new QTreeWidgetItem(&list);
        item->setIcon(0, icon);
        item->setText(1, name);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // This must precede the QApplication, which picks its platform while being constructed; the
    // final 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    FixedLists lists;
    std::vector<QString> names;
    for (int i = 0; i < kUnits; ++i) {
        char id[32];
        // The index fills the last two bytes, so every id differs: unit 63 ends in 00-3F.
        std::snprintf(id, sizeof id, "MAC:00-1A-2B-3C-%02X-%02X", i / 256, i % 256);
        const std::string name = "ZI Ziv Sim (Desk " + std::to_string(i) + ")";
        auto unit = std::make_shared<BenchUnit>(name, id, i == 0 ? 1 : 2);
        unit->SetSelf(unit);
        lists.units.push_back(unit);
        names.push_back(QString::fromStdString(unit->GetLabel()));
    }
    // The units are in place before the page is built, and lists is declared earlier, so it
    // outlives the page that refers to it.
    CTabDialogSurfaces page(lists, nullptr);
    page.resize(700, 420);
    page.show();
    QPixmap pixmap(32, 18);
    pixmap.fill(Qt::darkGreen);
    const QIcon icon(pixmap);

    std::vector<double> refill, bare, ratios;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Bench::Clock::now();
        for (int i = 0; i < kFillsPerRound; ++i) {
            page.Presenter().FillAllSurfaces();
            page.Presenter().FillMySurfaces();
        }
        // Microseconds for the round become milliseconds per fill: 30,000 us over 20 fills gives
        // 1.5 ms.
        refill.push_back(Bench::Microseconds(Bench::Clock::now() - start) / kFillsPerRound / 1000.0);
        start = Bench::Clock::now();
        for (int i = 0; i < kFillsPerRound; ++i) {
            BareFill(*page.AllList(), names, icon);
            BareFill(*page.MyList(), names, icon);
        }
        bare.push_back(Bench::Microseconds(Bench::Clock::now() - start) / kFillsPerRound / 1000.0);
        // Each ratio pairs two neighbouring timings, so a slow drift of the machine's speed
        // largely cancels out.
        ratios.push_back(refill.back() / bare.back());
    }
    std::printf("surfaces refill %d units: %.3f ms\n", kUnits, Bench::Median(refill));
    std::printf("surfaces refill / bare fill: %.2f\n", Bench::Median(ratios));
    return 0;
}
