// The library heap: accounting of what is out, the footprint limit that
// stands for an exhausted heap, and use from several threads at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "platform/LibraryHeap.h"

namespace {

class LibraryHeap : public ::testing::Test {
protected:
    void TearDown() override { KyLibraryHeapSetFootprintLimit(0); }
};

TEST_F(LibraryHeap, CountsWhatIsOutUntilItComesBack)
{
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    void* a = RazevMemoryAllocatorRazevDebugNew(100);
    void* b = RazevMemoryAllocatorRazevDebugNew(28);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks + 2);
    EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes + 128);
    RazevMemoryAllocatorRazevDebugDelete(a);
    RazevMemoryAllocatorRazevDebugDelete(b);
    RazevMemoryAllocatorRazevDebugDelete(nullptr);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks);
    EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes);
}

TEST_F(LibraryHeap, BlocksAreAlignedAndZeroSizeBlocksAreDistinct)
{
    void* a = RazevMemoryAllocatorRazevDebugNew(0);
    void* b = RazevMemoryAllocatorRazevDebugNew(0);
    void* c = RazevMemoryAllocatorRazevDebugNew(3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    for (void* p : {a, b, c}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        RazevMemoryAllocatorRazevDebugDelete(p);
    }
}

TEST_F(LibraryHeap, ExhaustionGivesNullNotAnException)
{
    EXPECT_EQ(RazevMemoryAllocatorRazevDebugNew(SIZE_MAX), nullptr);
    EXPECT_EQ(RazevMemoryAllocatorRazevDebugNew(SIZE_MAX - 8), nullptr);

    KyLibraryHeapSetFootprintLimit(KyLibraryHeapGetUsage().bytes + 64);
    void* fits = RazevMemoryAllocatorRazevDebugNew(64);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(RazevMemoryAllocatorRazevDebugNew(1), nullptr);
    RazevMemoryAllocatorRazevDebugDelete(fits);
    void* again = RazevMemoryAllocatorRazevDebugNew(1);
    EXPECT_NE(again, nullptr);
    RazevMemoryAllocatorRazevDebugDelete(again);
}

struct Throws {
    explicit Throws(bool fail)
    {
        if (fail) {
            throw 1;
        }
    }
};

TEST_F(LibraryHeap, HeapNewGivesBackTheStorageOfAThrowingConstructor)
{
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    EXPECT_EQ(KyHeapNew<Throws>(true), nullptr);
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
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&kept, t] {
            for (int i = 0; i < kBlocks; ++i) {
                void* p = RazevMemoryAllocatorRazevDebugNew(static_cast<std::size_t>(i % 64) + 1);
                if (i % 2 == 0) {
                    RazevMemoryAllocatorRazevDebugDelete(p);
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
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kBlocks / 2));
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks + distinct.size());
    for (void* p : distinct) {
        RazevMemoryAllocatorRazevDebugDelete(p);
    }
    EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes);
}

}  // namespace
