// Cost of reading a page of 24 soft keys through the bank model, each read
// under its guard (the global application lock), while a worker takes the
// same lock 60 times a second, against the same 24 label reads under a bare
// std::recursive_mutex; the two alternate in rounds in this process.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include "bench/bench_support.h"
#include "platform/KyLock.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/model/CQVAppSetBank.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/units/base/CSoftKeyOneAppSetBankMgr.h"
#include "surfaceapp/units/base/tests/SoftKeyBankTestSupport.h"

namespace {

using namespace Bench;
using namespace SoftKeyBankTest;

constexpr int kKeys = 24;

}  // namespace

int main()
{
    std::string keys;
    for (int k = 1; k <= kKeys; ++k)
        keys += Key(k, "<Label NAME=\"Key " + std::to_string(k) + "\"/>");
    const auto path =
        std::filesystem::temp_directory_path() / ("soft_key_guard_" + std::to_string(::getpid()) + ".xml");
    PublishedStore store;
    store->set = ReadSet(path, Section(3, Page(0, keys)));
    std::filesystem::remove(path);
    CSoftKeyOneAppSetBankMgr bank(3, kKeys);
    if (store->set == nullptr || !bank.LoadSection(3, 0) || bank.GetKeyCount() != kKeys) {
        std::fprintf(stderr, "the page of %d keys did not load\n", kKeys);
        return 1;
    }
    const auto page = store->set->GetSection(3)->GetBank(0);

    // The worker's 60 Hz: a short hold of the lock each tick.
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> ticks{0};
    std::thread worker([&] {
        auto next = std::chrono::steady_clock::now();
        while (!stop.load()) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            KyScopedLock held(KyGlobalAppLock());
            ticks.fetch_add(1);
        }
    });

    size_t length = 0;
    const auto guarded = [&](int) {
        for (int k = 0; k < kKeys; ++k)
            length += bank.GetKeyText(k).size();
        return true;
    };
    std::recursive_mutex bare;
    const auto plain = [&](int) {
        for (int k = 0; k < kKeys; ++k) {
            std::lock_guard<std::recursive_mutex> held(bare);
            length += page->GetEntry(0, k)->GetLabels().front()->GetText().size();
        }
        return true;
    };
    // Both read the same texts.
    const size_t before = length;
    guarded(0);
    const size_t viaBank = length - before;
    plain(0);
    if (viaBank == 0 || length - before != 2 * viaBank) {
        std::fprintf(stderr, "the bank read %zu characters, the labels %zu\n", viaBank, length - before - viaBank);
        stop = true;
        worker.join();
        return 1;
    }

    Rounds rounds;
    AlternateRounds(15, 2000, guarded, plain, rounds);
    stop = true;
    worker.join();
    std::printf("soft-key read under guard: %.3f us\n", Median(rounds.aMedians) / kKeys);
    char note[160];
    std::snprintf(note, sizeof note, "[%d reads: guard %.2f us, bare %.2f us; %llu worker ticks; checksum %zu]", kKeys,
                  Median(rounds.aMedians), Median(rounds.bMedians), static_cast<unsigned long long>(ticks.load()),
                  length % 10);
    PrintRatio("soft-key guard / bare mutex", rounds.ratios, note);
    return 0;
}
