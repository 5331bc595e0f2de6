// Refilling the Workstations page's two lists with 32 workstations each
// through its presenter (the rows made from the entries, the grey mark of
// those already mine, the "Attached" mark, the buttons set), alternately with
// filling the same two lists directly with the same texts, the reference of
// the ratio. Offscreen.
#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/settings/CTabDialogWorkstations.h"

namespace {

constexpr int kWorkstations = 32;
constexpr int kRounds = 15;
constexpr int kFillsPerRound = 40;

class FixedWorkstations : public CWorkstationsCommands {
public:
    Entries AllWorkstations() override { return entries; }
    Entries MyWorkstations() override { return entries; }
    bool IsMine(const std::string& instanceId) override { return instanceId == entries.front().instanceId; }
    uint32_t AddWorkstation(const std::string&) override { return kAdded; }
    void AddToMine(const std::string&) override {}
    void RemoveWorkstation(const std::string&) override {}
    uint32_t AttachWorkstation(const std::string&) override { return 0; }
    void BindThisComputer() override {}
    std::string BoundInstanceId() override { return entries.front().instanceId; }
    bool IsKeyContextConnected(const std::string&) override { return false; }
    void EnableRemoteInjection(bool) override {}
    bool UpdateAllWorkstations() override { return false; }
    void Alert(const std::string&, const std::string&, const std::string&) override {}
    Entries entries;
};

// The same rows put into a list by hand.
void BareFill(QTreeWidget& list, const std::vector<QString>& names, bool attached)
{
    list.clear();
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem();
        item->setText(0, name);
        if (attached)
            item->setText(1, " ");
        list.addTopLevelItem(item);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    FixedWorkstations lists;
    std::vector<QString> names;
    for (int i = 0; i < kWorkstations; ++i) {
        const std::string name = "studio-" + std::to_string(i);
        lists.entries.push_back(WorkstationEntry{"RAZEV_Workstation " + name, name, i == 0});
        names.push_back(QString::fromStdString(name));
    }
    CTabDialogWorkstations page(lists);
    page.resize(640, 360);
    page.show();

    Bench::Rounds rounds;
    const bool filled = Bench::AlternateRounds(
        kRounds, kFillsPerRound,
        [&](int) {
            page.Presenter().FillAllList();
            page.Presenter().FillMyList();
            return page.AllList()->topLevelItemCount() == kWorkstations &&
                   page.MyList()->topLevelItemCount() == kWorkstations;
        },
        [&](int) {
            BareFill(*page.AllList(), names, false);
            BareFill(*page.MyList(), names, true);
            return true;
        },
        rounds);
    if (!filled) {
        std::fprintf(stderr, "the page's lists were not filled\n");
        return 1;
    }
    std::printf("workstations refill %d: %.3f ms\n", kWorkstations, Bench::Median(rounds.aMedians) / 1000.0);
    std::printf("workstations refill / bare fill: %.2f\n", Bench::Median(rounds.ratios));
    return 0;
}
