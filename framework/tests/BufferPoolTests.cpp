// The pool: first fill of 32 blocks, geometric refills, first-in first-out
// reuse, destruction with blocks on loan, and an exhausted heap.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "framework/Buffer.h"
#include "framework/BufferPool.h"
#include "framework/tests/ReportCapture.h"
#include "platform/LibraryHeap.h"

namespace {

using KyDOF::BufferPool;

class BufferPoolTest : public ::testing::Test {
protected:
    // Every test starts from a pool that has never been filled.
    void SetUp() override
    {
        BufferPool::Destroy();
        pool = BufferPool::Instance();
        ASSERT_NE(pool, nullptr);
    }
    void TearDown() override
    {
        KyLibraryHeapSetFootprintLimit(0);
        BufferPool::Destroy();
    }
    BufferPool* pool = nullptr;
};

TEST_F(BufferPoolTest, FirstAllocationFillsThirtyTwoThenSixtyFour)
{
    EXPECT_EQ(pool->FreeCount(), 0u);
    std::vector<void*> blocks;
    blocks.push_back(pool->Allocate());
    EXPECT_EQ(pool->FreeCount(), 31u);
    EXPECT_EQ(pool->GrowthCount(), 64u);
    for (int i = 1; i < 32; ++i) {
        blocks.push_back(pool->Allocate());
    }
    EXPECT_EQ(pool->FreeCount(), 0u);
    blocks.push_back(pool->Allocate());  // the 33rd outstanding
    EXPECT_EQ(pool->FreeCount(), 63u);
    EXPECT_EQ(pool->GrowthCount(), 128u);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* block : blocks) {
        ASSERT_NE(block, nullptr);
        pool->Free(block);
    }
    EXPECT_EQ(pool->FreeCount(), 96u);
}

TEST_F(BufferPoolTest, BlocksComeBackFirstInFirstOut)
{
    void* a = pool->Allocate();
    void* b = pool->Allocate();
    pool->Free(a);
    // a waits behind the 30 blocks that were free before it.
    std::vector<void*> taken;
    for (int i = 0; i < 30; ++i) {
        void* block = pool->Allocate();
        EXPECT_NE(block, a);
        taken.push_back(block);
    }
    EXPECT_EQ(pool->Allocate(), a);
    pool->Free(b);
    pool->Free(a);
    for (void* block : taken) {
        pool->Free(block);
    }
    void* again = pool->Allocate();
    EXPECT_EQ(again, b);
    pool->Free(again);
}

TEST_F(BufferPoolTest, BuffersTakeAndGiveBackBlocks)
{
    void* first = nullptr;
    {
        Buffer buffer;
        first = buffer.Data();
        EXPECT_EQ(pool->FreeCount(), 31u);
    }
    EXPECT_EQ(pool->FreeCount(), 32u);
    // The block went to the back: the next buffer gets another one.
    Buffer next;
    EXPECT_NE(next.Data(), first);
}

TEST_F(BufferPoolTest, DestroyFreesTheFreeListAndALateBlockGoesToAFreshPool)
{
    const KyLibraryHeapUsage empty = KyLibraryHeapGetUsage();
    auto loaned = std::make_unique<Buffer>();
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, empty.blocks + 32);
    BufferPool::Destroy();
    // The pool object and its 31 free blocks went back; the loaned block did not.
    const std::uint64_t poolObject = 1;
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, empty.blocks - poolObject + 1);
    loaned.reset();
    BufferPool* fresh = BufferPool::Instance();
    EXPECT_EQ(fresh->FreeCount(), 1u);
    EXPECT_EQ(fresh->GrowthCount(), 32u);
}

TEST_F(BufferPoolTest, ExhaustedHeapGivesNoBlockAndABufferWithoutStorage)
{
    ReportCapture reports;
    KyLibraryHeapSetFootprintLimit(KyLibraryHeapGetUsage().bytes + 3 * BufferPool::kBlockSize);
    std::vector<void*> blocks;
    for (int i = 0; i < 3; ++i) {
        blocks.push_back(pool->Allocate());
        ASSERT_NE(blocks.back(), nullptr);
    }
    // The refill stopped at the first failure and did not double.
    EXPECT_EQ(pool->GrowthCount(), 32u);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Buffer mempool out of memory"});
    EXPECT_EQ(pool->Allocate(), nullptr);

    {
        Buffer starved;
        EXPECT_EQ(starved.Data(), nullptr);
        EXPECT_EQ(starved.Capacity(), 0u);
        EXPECT_FALSE(starved.Write("x", 1));
        EXPECT_FALSE(starved.WriteBlock("x", 1));
        EXPECT_EQ(starved.WritePos(), 0u);
    }
    KyLibraryHeapSetFootprintLimit(0);
    for (void* block : blocks) {
        pool->Free(block);
    }
    Buffer fed;
    EXPECT_NE(fed.Data(), nullptr);
}

TEST_F(BufferPoolTest, ThreadsShareThePoolWithoutLosingBlocks)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    constexpr int kHeld = 40;
    std::vector<std::set<void*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, t] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<Buffer> held(kHeld);
                for (Buffer& buffer : held) {
                    seen[t].insert(buffer.Data());
                    buffer.Write(&t, sizeof t);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Every block is back, and no more blocks exist than refills made.
    const std::uint64_t made = pool->GrowthCount() - BufferPool::kFirstGrowth;
    EXPECT_EQ(pool->FreeCount(), made);
    EXPECT_GE(made, static_cast<std::uint64_t>(kHeld));
    std::set<void*> all;
    for (const auto& blocks : seen) {
        EXPECT_EQ(blocks.count(nullptr), 0u);
        all.insert(blocks.begin(), blocks.end());
    }
    EXPECT_LE(all.size(), made);
}

}  // namespace
