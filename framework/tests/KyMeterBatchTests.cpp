#include "framework/KyMeterBatch.h"

#include <gtest/gtest.h>

#include <bit>

#include "framework/KyMeterSlotWriter.h"
#include "framework/tests/MeterTestSupport.h"

namespace {

constexpr uint32_t kOneFlagFormat = 0x8002008;      // one leg with value 3, meter value 1: class 0
constexpr uint32_t kSevenValueFormat = 0x1000200B;  // 2 legs of values {0,1,3}, meter value 1: class 1

constexpr int32_t Handle(uint32_t slotClass, uint32_t generation, uint32_t index)
{
    return static_cast<int32_t>(slotClass << 24 | generation << 16 | index);
}

using KyMeterBatchSlots = MeterBatchTest;

TEST_F(KyMeterBatchSlots, AllocateReleaseAndRetag)
{
    int owner = 0;
    EXPECT_EQ(m_batch->AllocateSlot(kOneFlagFormat, &owner), Handle(0, 0, 1));
    EXPECT_EQ(m_batch->AllocateSlot(kOneFlagFormat, &owner), Handle(0, 0, 2));
    EXPECT_EQ(m_batch->AllocateSlot(kSevenValueFormat, &owner), Handle(1, 0, 1));
    EXPECT_EQ(m_batch->AllocateSlot(0, &owner), -1);                 // n = 0
    EXPECT_EQ(m_batch->AllocateSlot(11u << 27 | 0x0F, &owner), -1);  // n = 44

    m_batch->ReleaseSlot(-1);
    m_batch->ReleaseSlot(Handle(10, 0, 1));  // no such class
    m_batch->ReleaseSlot(Handle(0, 0, 1));
    EXPECT_EQ(m_batch->AllocateSlot(kOneFlagFormat, &owner), Handle(0, 1, 1));

    int32_t handle = Handle(0, 1, 1);
    m_batch->RetagSlot(handle);
    EXPECT_EQ(handle, Handle(0, 2, 1));
    // The old handle no longer releases the slot: the next slot is a new one.
    m_batch->ReleaseSlot(Handle(0, 1, 1));
    EXPECT_EQ(m_batch->AllocateSlot(kOneFlagFormat, &owner), Handle(0, 0, 3));
    m_batch->ReleaseSlot(handle);
    EXPECT_EQ(m_batch->AllocateSlot(kOneFlagFormat, &owner), Handle(0, 3, 1));

    int32_t none = -1;
    m_batch->RetagSlot(none);
    EXPECT_EQ(none, -1);
    int32_t stale = Handle(0, 0, 2);
    m_batch->RetagSlot(stale);  // slot 2 is in use at generation 0
    EXPECT_EQ(stale, Handle(0, 1, 2));
    int32_t unused = Handle(0, 0, 50);
    m_batch->RetagSlot(unused);
    EXPECT_EQ(unused, Handle(0, 0, 50));
}

// The handle keeps 8 bits of the generation: a slot must still come back
// after hundreds of allocations, re-tags and releases.
TEST_F(KyMeterBatchSlots, SlotsSurviveMoreThan256Reuses)
{
    int owner = 0;
    for (uint32_t cycle = 0; cycle < 700; ++cycle) {
        int32_t handle = m_batch->AllocateSlot(kOneFlagFormat, &owner);
        ASSERT_EQ(handle & 0xFFFF, 1) << "cycle " << cycle;
        ASSERT_EQ((handle >> 16) & 0xFF, static_cast<int32_t>((2 * cycle) & 0xFF)) << "cycle " << cycle;
        m_batch->RetagSlot(handle);
        ASSERT_EQ((handle >> 16) & 0xFF, static_cast<int32_t>((2 * cycle + 1) & 0xFF)) << "cycle " << cycle;
        m_batch->ReleaseSlot(handle);
    }
}

TEST_F(KyMeterBatchSlots, StagingGrowsToTwiceOrToTheRequest)
{
    KyMeterStagingView view;
    m_batch->LockAndGetStaging(view);
    m_batch->Unlock();
    const uint32_t slots = view.slots[9];
    ASSERT_GE(slots, KyMeterBatch::kInitialSlots);

    struct Case {
        uint32_t asked;
        uint32_t expected;
    } const cases[] = {
        {slots - 1, slots},          // room enough
        {slots, 2 * slots},          // as many as there are: doubles
        {2 * slots + 1, 4 * slots},  // a little more: doubles again
        {9 * slots, 9 * slots},      // far more: exactly the request
    };
    for (const Case& c : cases) {
        KyMeterBatch::GrowStaging(9, c.asked);
        m_batch->LockAndGetStaging(view);
        EXPECT_EQ(view.slots[9], c.expected) << c.asked;
        EXPECT_EQ(view.data[9][c.expected * 42 - 1], 0u);  // added words are zero
        EXPECT_EQ(view.tags[9][c.expected - 1], 0u);
        m_batch->Unlock();
    }
}

TEST_F(KyMeterBatchSlots, AllocationGrowsTheStagingBuffer)
{
    KyMeterStagingView view;
    m_batch->LockAndGetStaging(view);
    m_batch->Unlock();
    const uint32_t slots = view.slots[8];
    int owner = 0;
    // Class 8 holds 34 to 37 values: 17 legs of two values and no meter value.
    const uint32_t classEight = 17u << 27 | 0x03;
    ASSERT_EQ(KyMeterTables::SlotClass(classEight), 8);
    int32_t handle = -1;
    for (uint32_t i = 1; i <= slots; ++i)
        handle = m_batch->AllocateSlot(classEight, &owner);
    EXPECT_EQ(handle, Handle(8, 0, slots));
    m_batch->LockAndGetStaging(view);
    m_batch->Unlock();
    EXPECT_EQ(view.slots[8], 2 * slots);
}

TEST_F(KyMeterBatchSlots, MeterInfo)
{
    float a = 0, b = 0, c = 0;
    ASSERT_EQ(m_batch->GetMeterInfo(0, a, b, c), 0);
    EXPECT_EQ(a, -12.0f);
    EXPECT_EQ(b, -3.0f);
    EXPECT_EQ(c, 0.0f);
    ASSERT_EQ(m_batch->GetMeterInfo(9, a, b, c), 0);
    EXPECT_EQ(a, 8.0f);
    EXPECT_EQ(b, 13.0f);
    EXPECT_EQ(c, -18.0f);
    ASSERT_EQ(m_batch->GetMeterInfo(19, a, b, c), 0);
    EXPECT_EQ(a, -12.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(c, -20.0f);

    EXPECT_EQ(m_batch->SetMeterInfo(19, 1.5f, 2.5f, 3.5f), 0);
    ASSERT_EQ(m_batch->GetMeterInfo(19, a, b, c), 0);
    EXPECT_EQ(a, 1.5f);
    EXPECT_EQ(c, 3.5f);
    EXPECT_EQ(m_batch->SetMeterInfo(20, 9, 9, 9), 63);
    EXPECT_EQ(m_batch->GetMeterInfo(20, a, b, c), 63);
    EXPECT_EQ(a, 1.5f);
}

using KyMeterBatchRecords = MeterBatchTest;

TEST_F(KyMeterBatchRecords, ValuesAndFlagsMarkTheRecord)
{
    KyMeterRecord record;
    m_batch->SetValue(record, 3, 0.5f);
    m_batch->SetValue(record, 16, 1.0f);  // not a float value
    m_batch->SetValue(record, 26, 1.0f);
    m_batch->SetFlag(record, 26, true);
    EXPECT_EQ(record.changed, 1u << 3);
    EXPECT_EQ(record.values[3], 0.5f);
    EXPECT_TRUE(record.queued);

    m_batch->SetFlag(record, 17, true);
    m_batch->SetFlag(record, 25, true);
    m_batch->SetFlag(record, 18, false);
    EXPECT_EQ(record.flags, 1u << 17 | 1u << 25);
    EXPECT_EQ(record.changed, 1u << 3 | 1u << 17 | 1u << 18 | 1u << 25);

    // Flag 24 clears 16-23 and 25 and marks them all changed.
    m_batch->SetFlag(record, 24, true);
    EXPECT_EQ(record.flags, 1u << 24);
    EXPECT_EQ(record.changed, 1u << 3 | 0x00FF0000u | 1u << 24 | 1u << 25);
    m_batch->SetFlag(record, 24, false);
    EXPECT_EQ(record.flags, 0u);
    m_batch->Withdraw(record);
    EXPECT_FALSE(record.queued);
}

// Seven values of two legs in a class-1 slot: where each lands, what stays.
TEST_F(KyMeterBatchRecords, CollectStagesTheLayout)
{
    int owner = 0;
    m_node.SetMode(*m_batch, 3);
    FillStaging(1, 3, 0xEE);
    KyMeterRecord record;
    record.format = kSevenValueFormat;
    const int32_t handle = m_batch->AllocateSlot(kSevenValueFormat, &owner);
    int32_t retagged = handle;
    m_batch->RetagSlot(retagged);
    m_batch->SetSlotPair(record, retagged, kSevenValueFormat);
    ASSERT_EQ(handle & 0xFFFF, 1);

    m_batch->SetValue(record, 0, 1.25f);  // leg 0 value 0
    m_batch->SetValue(record, 1, -2.5f);  // leg 1 value 0
    m_batch->SetValue(record, 8, 3.0f);   // leg 0 value 1
    m_batch->SetValue(record, 9, 4.0f);   // leg 1 value 1
    m_batch->SetFlag(record, 16, false);  // leg 0 value 3
    m_batch->SetFlag(record, 17, true);   // leg 1 value 3
    m_batch->SetFlag(record, 25, true);   // meter value 1
    m_batch->SetValue(record, 2, 9.0f);   // leg 2: the format has two legs
    m_batch->Collect();
    EXPECT_FALSE(record.queued);

    const uint32_t expected[8] = {
        std::bit_cast<uint32_t>(1.25f),
        std::bit_cast<uint32_t>(3.0f),
        0,
        std::bit_cast<uint32_t>(-2.5f),
        std::bit_cast<uint32_t>(4.0f),
        1,
        1,
        0xEEEEEEEE,  // word 7 is not part of the meter
    };
    for (uint32_t w = 0; w < 8; ++w)
        EXPECT_EQ(StagedWord(1, 1, w), expected[w]) << "word " << w;
    EXPECT_EQ(StagedTag(1, 1), 1u);  // the re-tagged handle's generation
    EXPECT_EQ(StagedWord(1, 0, 0), 0xEEEEEEEEu);
    EXPECT_EQ(StagedWord(1, 2, 0), 0xEEEEEEEEu);

    // Without pending records a collection writes nothing ...
    FillStaging(1, 3, 0xEE);
    m_batch->Collect();
    EXPECT_EQ(StagedWord(1, 1, 0), 0xEEEEEEEEu);
    // ... and one more change rewrites every value ever set.
    m_batch->SetFlag(record, 24, true);
    m_batch->Collect();
    const uint32_t cleared[8] = {
        std::bit_cast<uint32_t>(1.25f),
        std::bit_cast<uint32_t>(3.0f),
        0,
        std::bit_cast<uint32_t>(-2.5f),
        std::bit_cast<uint32_t>(4.0f),
        0,
        0,
        0xEEEEEEEE,
    };
    for (uint32_t w = 0; w < 8; ++w)
        EXPECT_EQ(StagedWord(1, 1, w), cleared[w]) << "word " << w;
}

TEST_F(KyMeterBatchRecords, NothingIsStagedOutsideBatchingOrAValidSlot)
{
    int owner = 0;
    FillStaging(0, 4, 0xEE);
    KyMeterRecord inMode2;
    m_batch->SetSlotPair(inMode2, m_batch->AllocateSlot(kOneFlagFormat, &owner), kOneFlagFormat);
    m_batch->SetFlag(inMode2, 16, true);
    m_batch->Collect();  // mode 2: the writer stages nothing
    EXPECT_FALSE(inMode2.queued);
    EXPECT_EQ(StagedWord(0, 1, 0), 0xEEEEEEEEu);

    m_node.SetMode(*m_batch, 3);
    // A record without a slot, one whose handle belongs to another class than
    // its format, one whose index lies past the staging buffer, and one whose
    // format has no class: none of them writes anywhere.
    KyMeterRecord noSlot, wrongClass, pastTheEnd, noClass;
    m_batch->SetSlotPair(wrongClass, Handle(1, 0, 2), kOneFlagFormat);
    m_batch->SetSlotPair(pastTheEnd, Handle(0, 0, 0xFFFF), kOneFlagFormat);
    m_batch->SetSlotPair(noClass, Handle(0, 0, 3), 0);
    for (KyMeterRecord* r : {&noSlot, &wrongClass, &pastTheEnd, &noClass}) {
        m_batch->SetFlag(*r, 16, true);
        m_batch->SetFlag(*r, 25, true);
    }
    m_batch->Collect();
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(StagedWord(0, slot, 0), 0xEEEEEEEEu) << slot;

    KyMeterSlotWriter writer(*m_batch);
    writer.Open();
    EXPECT_EQ(writer.Begin(-1, kOneFlagFormat), KyMeterSlotWriter::kNoSlot);
    EXPECT_EQ(writer.SetLegValue(0, 0, 1.0f), KyMeterSlotWriter::kNotValid);
    EXPECT_EQ(writer.SetMeterFlag(1, true), KyMeterSlotWriter::kNotValid);
    EXPECT_EQ(writer.Begin(Handle(0, 0, 1), kOneFlagFormat), 0);
    EXPECT_EQ(writer.SetLegFlag(1, 3, true), KyMeterSlotWriter::kBadLeg);
    EXPECT_EQ(writer.SetLegValue(0, 9, 1.0f), 0);  // not a value bit: skipped
    EXPECT_EQ(writer.SetMeterFlag(4, true), 0);
    writer.Close();
    EXPECT_EQ(writer.SetLegFlag(0, 3, true), KyMeterSlotWriter::kNotValid);
}

// A record withdrawn before it goes away is never touched by the next
// collection (AddressSanitizer would see the freed record).
TEST_F(KyMeterBatchRecords, WithdrawnRecordIsNotCollected)
{
    int owner = 0;
    m_node.SetMode(*m_batch, 3);
    auto record = std::make_unique<KyMeterRecord>();
    m_batch->SetSlotPair(*record, m_batch->AllocateSlot(kOneFlagFormat, &owner), kOneFlagFormat);
    KyMeterRecord kept;
    m_batch->SetSlotPair(kept, m_batch->AllocateSlot(kOneFlagFormat, &owner), kOneFlagFormat);
    m_batch->SetFlag(*record, 16, true);
    m_batch->SetFlag(kept, 16, true);
    m_batch->Withdraw(*record);
    record.reset();
    FillStaging(0, 3, 0xEE);
    m_batch->Collect();
    EXPECT_EQ(StagedWord(0, 1, 0), 0xEEEEEEEEu);
    EXPECT_EQ(StagedWord(0, 2, 0), 1u);
    EXPECT_FALSE(kept.queued);
}

TEST_F(KyMeterBatchRecords, LockAndGetStagingBuffersHoldsTheLock)
{
    uint32_t* data[10] = {};
    uint8_t* tags[10] = {};
    EXPECT_EQ(m_batch->LockAndGetStagingBuffers(data, tags), 0);  // no early return: the lock is held
    for (int c = 0; c < 10; ++c) {
        EXPECT_NE(data[c], nullptr) << c;
        EXPECT_NE(tags[c], nullptr) << c;
    }
    EXPECT_EQ(KyMeterBatch::GetLock().GetMutex().GetDepth(), 1);
    EXPECT_EQ(m_batch->Unlock(), 0);
    KyMeterBatch::Sync();
}

}  // namespace
