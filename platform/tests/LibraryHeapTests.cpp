// The library heap: accounting of what is out, the footprint limit that
// stands for an exhausted heap, and use from several threads at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/LibraryHeap.h"

namespace {

class LibraryHeap : public ::testing::Test {
protected:
    // Runs after a failed assertion as well. A limit left over from the exhaustion test would make
    // allocations in later tests of the same process fail.
    void TearDown() override { KyLibraryHeapSetFootprintLimit(0); }
};

TEST_F(LibraryHeap, CountsWhatIsOutUntilItComesBack)
{
    // Other code in the process may hold blocks from this heap, so the counts are compared with a
    // starting point and not with zero.
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    void* a = KyLibraryHeapAllocate(100);
    void* b = KyLibraryHeapAllocate(28);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks + 2);
    // The sizes asked for are counted, 100 + 28 = 128, without any overhead or rounding.
    EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes + 128);
    KyLibraryHeapFree(a);
    KyLibraryHeapFree(b);
    // Freeing null must leave both counts as they are.
    KyLibraryHeapFree(nullptr);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks);
    EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes);
}

TEST_F(LibraryHeap, BlocksAreAlignedAndZeroSizeBlocksAreDistinct)
{
    // A request for zero bytes still gives a block of its own, with an address that must be freed
    // like any other.
    void* a = KyLibraryHeapAllocate(0);
    void* b = KyLibraryHeapAllocate(0);
    void* c = KyLibraryHeapAllocate(3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    for (void* p : {a, b, c}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        KyLibraryHeapFree(p);
    }
}

TEST_F(LibraryHeap, ExhaustionGivesNullNotAnException)
{
    // Sizes this close to the maximum would wrap if something were added to them: SIZE_MAX - 8
    // plus 16 comes to 7. They must be refused and not served with a tiny block.
    EXPECT_EQ(KyLibraryHeapAllocate(SIZE_MAX), nullptr);
    EXPECT_EQ(KyLibraryHeapAllocate(SIZE_MAX - 8), nullptr);

    // The limit covers everything that is out, so the present use is added to leave room for
    // exactly 64 more bytes. One further byte then fails until the block is freed.
    KyLibraryHeapSetFootprintLimit(KyLibraryHeapGetUsage().bytes + 64);
    void* fits = KyLibraryHeapAllocate(64);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(KyLibraryHeapAllocate(1), nullptr);
    KyLibraryHeapFree(fits);
    void* again = KyLibraryHeapAllocate(1);
    EXPECT_NE(again, nullptr);
    KyLibraryHeapFree(again);
}

struct Throws {
    explicit Throws(bool fail)
    {
        if (fail) {
            // An int is no std::exception, so KyHeapNew has to catch more than the standard types
            // to return null here.
            throw 1;
        }
    }
};

TEST_F(LibraryHeap, HeapNewGivesBackTheStorageOfAThrowingConstructor)
{
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    EXPECT_EQ(KyHeapNew<Throws>(true), nullptr);
    // An unchanged block count shows that the storage taken before the constructor ran was given
    // back.
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks);
    Throws* made = KyHeapNew<Throws>(false);
    ASSERT_NE(made, nullptr);
    KyHeapDelete(made);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks);
}

TEST_F(LibraryHeap, ThreadsAllocatingTogetherKeepTheCountsExact)
{
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    constexpr int kThreads = 4;
    constexpr int kBlocks = 2000;
    // Sized before the threads start, so each one appends to its own inner vector and no lock is
    // needed.
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while earlier threads are still
        // running.
        threads.emplace_back([&kept, t] {
            for (int i = 0; i < kBlocks; ++i) {
                void* p = KyLibraryHeapAllocate(static_cast<std::size_t>(i % 64) + 1);
                // Blocks with an even i go back at once and the others stay out, so frees and
                // allocations mix across threads. Each thread keeps 1000 blocks of 2000.
                if (i % 2 == 0) {
                    KyLibraryHeapFree(p);
                } else {
                    kept[t].push_back(p);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<void*> distinct;
    for (const auto& blocks : kept) {
        distinct.insert(blocks.begin(), blocks.end());
    }
    // An address handed out twice would collapse in the set and leave fewer than 4 * 2000 / 2 =
    // 4000 entries.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kBlocks / 2));
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks + distinct.size());
    for (void* p : distinct) {
        KyLibraryHeapFree(p);
    }
    EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes);
}

// The statistics come from the heap's own accounting, so they hold under
// any system allocator (also a sanitiser's).
TEST_F(LibraryHeap, TheStatisticsRecordFollowsWhatIsOut)
{
    // Positions in the counter array that KyLibraryHeapInfo fills; the names are local to this
    // test.
    enum { kObtained = 0, kFreeChunks = 1, kHighest = 5, kInUse = 7, kFree = 8 };
    uint64_t before[kKyLibraryHeapCounterCount];
    KyLibraryHeapInfo(before);
    void* block = KyLibraryHeapAllocate(5000);
    ASSERT_NE(block, nullptr);
    uint64_t during[kKyLibraryHeapCounterCount];
    KyLibraryHeapInfo(during);
    // At least 5000 more, since this counter may include overhead beyond the size asked for.
    EXPECT_GE(during[kInUse], before[kInUse] + 5000);
    EXPECT_GT(during[kInUse], 0u);
    EXPECT_EQ(during[kObtained], during[kInUse] + during[kFree]);
    EXPECT_GE(during[kHighest], during[kObtained]);
    EXPECT_EQ(during[kFreeChunks], 0u);

    KyLibraryHeapFree(block);
    uint64_t after[kKyLibraryHeapCounterCount];
    KyLibraryHeapInfo(after);
    EXPECT_EQ(after[kInUse], before[kInUse]);
    EXPECT_EQ(after[kObtained], before[kObtained]);
    EXPECT_EQ(after[kHighest], during[kHighest]);  // the peak stays
}

TEST_F(LibraryHeap, TheStatsPrintGivesThreeLines)
{
    void* block = KyLibraryHeapAllocate(100);
    uint64_t counters[kKyLibraryHeapCounterCount];
    // Taken while the block is out and just before printing, so that the printed figures can be
    // compared with this copy.
    KyLibraryHeapInfo(counters);
    ::testing::internal::CaptureStderr();
    const int last = KyLibraryHeapPrintStats();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    KyLibraryHeapFree(block);
    char expected[256];
    std::snprintf(expected, sizeof expected, "max system bytes = %10lu\nsystem bytes     = %10lu\n",
                  static_cast<unsigned long>(counters[5]), static_cast<unsigned long>(counters[0]));
    char inUse[128];
    // Formatted apart from the first two lines because its length alone is the expected return
    // value of the print function.
    const int inUseLength =
        std::snprintf(inUse, sizeof inUse, "in use bytes     = %10lu\n", static_cast<unsigned long>(counters[7]));
    EXPECT_EQ(printed, std::string(expected) + inUse);
    EXPECT_EQ(last, inUseLength);
}

}  // namespace
