// Cost of one meter pass without the network: N meters of four values
// changed, collected into the staging buffers, and every class-0 slot
// encoded into KYBM datagrams.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/KyMeterBatch.h"
#include "framework/KyMeterDatagram.h"

namespace {

class BenchNode : public KyMeterNode {
public:
    uint32_t GetMeterNodeId() override { return 1; }
    // Answers 3 for the mode attribute, matching the SetMode(3) call in the benchmark, and 0 for
    // any other key.
    int32_t GetMeterIntegerAttribute(int32_t key) override { return key == kBatchedMeterModeAttribute ? 3 : 0; }
};

// The batch reads its destination from the settings store: never the
// user's. The folder goes when the program ends.
struct TemporarySettingsFolder {
    std::string folder;
    TemporarySettingsFolder()
    {
        // A value the caller already exported is kept; folder then stays empty and the destructor
        // deletes nothing.
        if (::getenv("DODOREZE_HOME") != nullptr)
            return;
        folder = (std::filesystem::temp_directory_path() / "kymeterbench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so folder holds the real path for setenv and for the
        // later removal.
        if (::mkdtemp(folder.data()) == nullptr) {
            std::fprintf(stderr, "cannot create a temporary settings folder\n");
            std::abort();
        }
        ::setenv("DODOREZE_HOME", folder.c_str(), 1);
    }
    ~TemporarySettingsFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

void UseTemporarySettingsFolder()
{
    // Built on the first call only, so the repeated runs for each argument share one folder until
    // exit.
    static TemporarySettingsFolder folder;
}

void BM_MeterCollectAndEncode(benchmark::State& state)
{
    UseTemporarySettingsFolder();
    constexpr uint32_t kFourValues = 2u << 27 | 0x03;  // class 0, all four words used
    const uint32_t meters = static_cast<uint32_t>(state.range(0));
    BenchNode node;
    KyMeterBatch batch(&node);
    batch.SetMode(3);
    std::vector<KyMeterRecord> records(meters);
    int owner = 0;
    for (KyMeterRecord& record : records)
        batch.SetSlotPair(record, batch.AllocateSlot(kFourValues, &owner), kFourValues);

    std::array<uint8_t, KyMeterDatagram::kMaxSize> datagram{};
    const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(0));
    const uint32_t perDatagram = KyMeterDatagram::SlotsPerDatagram(words);
    float value = 0;
    for (auto _ : state) {
        // Moves on each pass so that the writes carry a change instead of repeating the previous
        // number.
        value += 0.5f;
        for (KyMeterRecord& record : records) {
            for (uint32_t index : {0u, 1u, 8u, 9u})
                batch.SetValue(record, index, value);
        }
        batch.Collect();

        KyMeterStagingView view;
        batch.LockAndGetStaging(view);
        std::size_t bytes = 0;
        // Covers slots 0 to meters inclusive, one more than there are records. If 100 slots fitted
        // a datagram, 256 meters would give counts of 100, 100 and 57.
        for (uint32_t first = 0; first <= meters; first += perDatagram) {
            const uint32_t count = std::min(perDatagram, meters + 1 - first);
            KyMeterDatagram::Header header;
            header.first = static_cast<uint16_t>(first);
            header.last = static_cast<uint16_t>(first + count - 1);
            // Data advances by words per slot, tags by one per slot. Both pointers come from the
            // locked view, so encoding finishes before Unlock.
            bytes += KyMeterDatagram::Encode(datagram.data(), header, view.data[0] + std::size_t{first} * words,
                                             view.tags[0] + first, count, words);
        }
        batch.Unlock();
        // Keeps the optimizer from dropping the encoding, whose output is otherwise unused.
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(datagram.data());
    }
    // Counts meters, not slots or datagrams, so rates compare across the three sizes.
    state.SetItemsProcessed(state.iterations() * meters);
}
BENCHMARK(BM_MeterCollectAndEncode)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
