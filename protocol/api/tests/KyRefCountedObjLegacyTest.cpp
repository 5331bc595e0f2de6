// The root of the client objects: their storage on the library heap, the
// reference count under retains and releases from many threads, the last
// release deleting, uncounted objects ignoring all of it, and the counted
// flag of nodes and processors.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/KyMeterBatch.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/LibraryHeap.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyBitmapTableLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KyRefCountedObjLegacy.h"

namespace {

// Counts its destructions, so that a test sees a deletion without touching
// the deleted object.
class Tracked : public KyRefCountedObjLegacy {
public:
    Tracked(bool counted, std::atomic<int>& destroyed) : KyRefCountedObjLegacy(counted), destroyed_(destroyed) {}
    ~Tracked() override { destroyed_.fetch_add(1); }

    char payload[200] = {};

private:
    std::atomic<int>& destroyed_;
};

TEST(KyClientObject, LivesOnTheLibraryHeapAndDeletesThroughTheBase)
{
    std::atomic<int> destroyed{0};
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    KyClientObject* object = new Tracked(true, destroyed);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks + 1);
    EXPECT_GE(KyLibraryHeapGetUsage().bytes, before.bytes + sizeof(Tracked));
    delete object;  // the shared destructor export does exactly this
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks);
    EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes);

    KyBitmapTableLegacy* table = KyBitmapTableLegacy::Create(&destroyed);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetClientWrapper(), &destroyed);
    delete static_cast<KyClientObject*>(table);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks);
}

TEST(KyClientObject, AnExhaustedHeapGivesNoObject)
{
    KyLibraryHeapSetFootprintLimit(KyLibraryHeapGetUsage().bytes + 1);
    std::atomic<int> destroyed{0};
    EXPECT_THROW((void)new Tracked(true, destroyed), std::bad_alloc);
    EXPECT_EQ(KyBitmapTableLegacy::Create(nullptr), nullptr);
    KyLibraryHeapSetFootprintLimit(0);
    EXPECT_EQ(destroyed.load(), 0);
}

TEST(KyRefCountedObjLegacy, TheLastReleaseDeletes)
{
    std::atomic<int> destroyed{0};
    auto* object = new Tracked(true, destroyed);
    EXPECT_EQ(object->retain(), 0);
    EXPECT_EQ(object->retain(), 0);
    EXPECT_EQ(object->GetReferenceCount(), 2);
    EXPECT_EQ(object->release(false), 0);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_FALSE(object->IsReleased());
    EXPECT_EQ(object->release(false), 0);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(KyRefCountedObjLegacy, AReleaseWithoutARetainDoesNotDelete)
{
    std::atomic<int> destroyed{0};
    auto* object = new Tracked(true, destroyed);
    object->release(false);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(object->GetReferenceCount(), -1);
    delete object;
}

TEST(KyRefCountedObjLegacy, TheLibrarysReleaseMarksFirst)
{
    std::atomic<int> destroyed{0};
    auto* object = new Tracked(true, destroyed);
    object->retain();
    object->retain();
    object->release(true);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_TRUE(object->IsReleased());
    object->release(false);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(KyRefCountedObjLegacy, AnUncountedObjectIgnoresRetainReleaseAndTheMark)
{
    std::atomic<int> destroyed{0};
    auto* object = new Tracked(false, destroyed);
    object->retain();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(object->release(true), 0);
    object->MarkReleased();
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(object->GetReferenceCount(), 0);
    EXPECT_FALSE(object->IsReleased());
    delete object;
    EXPECT_EQ(destroyed.load(), 1);
}

// Client threads and library threads retain and release at once: with a
// count that loses updates the object goes early (a use after free) or
// never.
TEST(KyRefCountedObjLegacy, RetainsAndReleasesFromManyThreadsDeleteExactlyOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::atomic<int> destroyed{0};
    auto* object = new Tracked(true, destroyed);
    object->retain();  // the test's own reference
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                object->retain();
                object->retain();
                object->release(false);
                object->release(false);
            }
        });
    }
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(object->GetReferenceCount(), 1);
    object->release(false);
    EXPECT_EQ(destroyed.load(), 1);
}

class CountedFlag : public ::testing::Test {
protected:
    CountedFlag() { KyDOF::BonjORB::Create(std::make_unique<FakeDNSSD>()); }
    ~CountedFlag() override { KyDOF::BonjORB::Destroy(); }
    KyTestSettingsHome home_;
};

TEST_F(CountedFlag, ANodeRetainedOnceGoesWithItsFirstRelease)
{
    struct TrackedNode : KyNodeLegacy {
        explicit TrackedNode(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
        ~TrackedNode() override { destroyed_.fetch_add(1); }
        std::atomic<int>& destroyed_;
    };
    std::atomic<int> destroyed{0};
    auto* node = new TrackedNode(destroyed);
    EXPECT_TRUE(node->IsCounted());
    node->retain();
    node->release(false);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(CountedFlag, AProcessorSurvivesAnyNumberOfReleases)
{
    auto processor = std::make_unique<KyProcessorLegacy>();
    EXPECT_FALSE(processor->IsCounted());
    processor->retain();
    for (int i = 0; i < 3; ++i)
        processor->release(true);
    EXPECT_FALSE(processor->IsReleased());
    // Still usable: its attribute store answers.
    int32_t type = 0;
    EXPECT_EQ(processor->GetAttribute(13u, type), 0);
    EXPECT_EQ(type, 2);
}

// Attributes 94 and 95 given through the common accessor reach the node's
// own copies (the meter channel's modes) as well as its store.
TEST_F(CountedFlag, ANodesMeterModeAttributesAreCopied)
{
    auto node = std::make_unique<KyNodeLegacy>();
    KyCommonLegacy& common = *node;
    // Modes below 3 keep the channel from sending anything.
    ASSERT_EQ(node->GetBatchedMeterMode(), KyMeterBatch::kInitialMode);
    EXPECT_EQ(common.SetAttribute2(94u, 1, false), 0);
    EXPECT_EQ(common.SetAttribute2(95u, 0, false), 0);
    EXPECT_EQ(node->GetBatchedMeterMode(), 1);
    EXPECT_EQ(node->GetPeerBatchedMeterMode(), 0);
    int32_t stored = -1;
    EXPECT_EQ(common.GetAttribute(94u, stored), 0);
    EXPECT_EQ(stored, 1);
}

}  // namespace
