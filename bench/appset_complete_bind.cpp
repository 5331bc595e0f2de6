// Cost of completing and binding a command-set document of eight banks a
// section on a surface root with a unit section of every soft-key type,
// against a deep copy of the document's entries (a new entry with its set
// on the same key and its label for each), alternating in rounds in this
// process.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/SoftKeyTypes.h"

namespace {

using namespace Bench;

// Banks per section once the document is built; the loop below starts at bank 1, so it adds seven
// to each section.
constexpr int kBanks = 8;

}  // namespace

int main()
{
    CQV2Surface root;
    std::vector<std::shared_ptr<CQV2SurfaceSection>> units;
    for (int32_t type = 0; type < CQVAppSet::kSectionCount; ++type)
        if (type != 12 && SoftKeyCountForType(type) > 0) {
            units.push_back(
                std::make_shared<CQV2SurfaceSectionSoftKey>("SoftKeys", &root, type, SoftKeyCountForType(type)));
            root.AddSection(units.back(), 0);
        }
    // Takes the address of a local, so root has to outlive every use of the current surface.
    CQV2Surface::SetCurrent(&root);

    const auto document = std::make_shared<CQVAppSet>(u"Bench", false);
    document->Complete();
    for (int type = 0; type < CQVAppSet::kSectionCount; ++type)
        for (int bank = 1; bank < kBanks; ++bank)
            document->GetSection(type)->AddBank(std::make_shared<CQVAppSetBank>());
    // Run once untimed before the count, so entries includes whatever this pass adds and the timed
    // passes start from a completed, bound document.
    if (!document->Complete() || !document->Bind()) {
        std::printf("complete+bind / copy ratio: failed\n");
        return 1;
    }
    uint64_t entries = 0;
    document->ForEachControlEntry([&entries](CQVAppSetControlEntry&) { ++entries; });

    const auto completeAndBind = [&](int) { return document->Complete() && document->Bind(); };
    uint64_t copied = 0;
    // The copies are released when the lambda returns, so the timed cost includes freeing them as
    // well as allocating them.
    const auto copy = [&](int) {
        std::vector<std::shared_ptr<CQVAppSetControlEntry>> copies;
        copies.reserve(entries);
        document->ForEachControlEntry([&copies](CQVAppSetControlEntry& entry) {
            auto twin = std::make_shared<CQVAppSetControlEntry>(entry.GetName(), entry.GetTypeName());
            // Only the control is carried over to the new set; commands held by the original are
            // not copied.
            for (int i = 0; i < entry.GetCommandSetCount(); ++i)
                twin->AddCommandSet(std::make_shared<CQVCommandSetSmartSwitch>(entry.GetCommandSet(i)->GetControl()));
            for (const CQV_LCDLabel* label : entry.GetLabels())
                twin->AddLabel(std::make_unique<CQV_LCDLabel>(label->GetText(), label->GetFontSize()));
            copies.push_back(std::move(twin));
        });
        copied += copies.size();
        // A differing count fails the run, so the document must keep the same number of entries
        // through the repeated Complete() and Bind() calls.
        return copies.size() == entries;
    };
    Rounds rounds;
    // 15 rounds of 20 calls a side, so 300 calls of each when none fails.
    if (!AlternateRounds(15, 20, completeAndBind, copy, rounds)) {
        std::printf("complete+bind / copy ratio: failed\n");
        return 1;
    }
    char note[160];
    // uint64_t may be unsigned long, hence the cast to match %llu.
    std::snprintf(note, sizeof note, "[complete+bind %.1f us, copy %.1f us; %llu entries]", Median(rounds.aMedians),
                  Median(rounds.bMedians), static_cast<unsigned long long>(entries));
    PrintRatio("complete+bind / copy ratio", rounds.ratios, note);
    CQV2Surface::SetCurrent(nullptr);
    // Zero copied entries, as from an empty document, gives exit status 1 even though the ratio
    // was printed.
    return copied > 0 ? 0 : 1;
}
