// The knob primitive's position ring: what the processor side sends (ring
// index, only changes when attribute 57 asks so, override, special
// settings), and what the surface side makes of a received ring index.
#include <gtest/gtest.h>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/PrimitiveKindFixtures.h"

namespace {

using KnobBench = KindBench<KyPrimitiveKnobLegacy>;

// Tests the knob's position ring through a KindBench. On the processor side a setter stores its
// value first and sends it only when the table is ready and the knob isn't frozen, and the node's
// record shows what went out. On the surface side RingMessage stands for what a peer would send,
// and the caught events and getters show what was made of it. Mode and number of rotations take
// another path, the node's knob call, which needs no table.
class PrimitiveKindRingTest : public QLSTest {};

DOF_RAZEV_Types::ControlSendDataW_WN RingMessage(KyKindMessage message, int32_t value)
{
    DOF_RAZEV_Types::ControlSendDataW_WN record = KyMakeKindMessage(message, value);
    record.ints[0] = KyKindMessageKind::kRing;
    return record;
}

}  // namespace

TEST_F(PrimitiveKindRingTest, RingIndexIsSentOnlyWithAReadyTableAndUnfrozen)
{
    KnobBench bench(BenchSide::kProcessor);
    ImplKyPrimitiveKnob& knob = bench.Kind();
    EXPECT_EQ(knob.SetPositionRingIndex(3), 7);
    int32_t index = 0;
    knob.GetPositionRingIndex(index);
    EXPECT_EQ(index, 3) << "stored although not sent";
    EXPECT_EQ(knob.SetPositionRingOverride(true), 7);
    EXPECT_TRUE(bench.node.messages.empty());

    bench.ReadyTable(11);
    ASSERT_EQ(knob.SetPositionRingIndex(4), 0);
    // The repeated 4 is deliberate: without attribute 57 an unchanged index is sent again.
    ASSERT_EQ(knob.SetPositionRingIndex(4), 0);
    ASSERT_EQ(knob.SetPositionRingOverride(true), 0);
    const auto sent = bench.node.MessagesOfKind(KyKindMessageKind::kRing);
    ASSERT_EQ(sent.size(), 3u) << "without attribute 57 every index goes";
    EXPECT_EQ(KyReadKindMessage(sent[0]), KyKindMessage::kRingIndex);
    EXPECT_EQ(sent[0].ints[2], int32_t(KnobBench::kPrimitiveId));
    EXPECT_EQ(sent[0].ints[4], 4);
    EXPECT_EQ(KyReadKindMessage(sent[2]), KyKindMessage::kRingOverride);
    EXPECT_EQ(sent[2].ints[4], 1);

    knob.Freeze();
    // Comes after Freeze so that nothing freezing may have recorded is left in the list.
    bench.node.messages.clear();
    EXPECT_EQ(knob.SetPositionRingIndex(5), 0);
    EXPECT_EQ(knob.SetPositionRingOverride(false), 0);
    EXPECT_TRUE(bench.node.MessagesOfKind(KyKindMessageKind::kRing).empty());
}

TEST_F(PrimitiveKindRingTest, AttributeFiftySevenSendsOnlyChangedIndexesAndIsReadOnce)
{
    KnobBench bench(BenchSide::kProcessor);
    ImplKyPrimitiveKnob& knob = bench.Kind();
    // Must be set before the first SetPositionRingIndex that can send, since the knob reads it
    // once and keeps the answer.
    knob.Attributes().SetAttribute2(57, 1, false);
    bench.ReadyTable(11);
    knob.SetPositionRingIndex(6);
    knob.SetPositionRingIndex(6);
    knob.SetPositionRingIndex(2);
    auto sent = bench.node.MessagesOfKind(KyKindMessageKind::kRing);
    // Three calls with 6, 6 and 2 make two messages, as the second 6 is no change.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].ints[4], 6);
    EXPECT_EQ(sent[1].ints[4], 2);

    // Learnt once: clearing the attribute later changes nothing.
    knob.Attributes().SetAttribute2(57, 0, false);
    // 2 is already the current index, so a third message would appear here if the cleared
    // attribute were read again.
    knob.SetPositionRingIndex(2);
    EXPECT_EQ(bench.node.MessagesOfKind(KyKindMessageKind::kRing).size(), 2u);
}

TEST_F(PrimitiveKindRingTest, ReceivedRingIndexIsLimitedToTheTableAndRaisedOnTheSurface)
{
    struct Case {
        int32_t received;
        int32_t expected;
    };
    // The table has 11 entries, so 10 is the last index. The value is first cut to 16 bits and
    // then limited: 0x10003 becomes 3, and -1 becomes 65535 and so 10. Limiting first would turn
    // 0x10003 into 10.
    const Case cases[] = {{40, 10}, {7, 7}, {0x10003, 3}, {-1, 10}};
    for (const Case& c : cases) {
        KnobBench bench(BenchSide::kSurface);
        bench.Kind().Initialize(kTYP_Integer, 11);
        ASSERT_EQ(bench.Kind().OnRingMessage(RingMessage(KyKindMessage::kRingIndex, c.received)), 0);
        int32_t index = -5;
        bench.Kind().GetPositionRingIndex(index);
        EXPECT_EQ(index, c.expected) << c.received;
        ASSERT_EQ(bench.events.size(), 1u);
        EXPECT_EQ(bench.events[0].event, kEVT_PRIM_PositionRingIndexChange);
        EXPECT_EQ(bench.events[0].index, c.expected);
        // The index travels in the event itself, with no payload.
        EXPECT_EQ(bench.events[0].dataKind, 0);
    }
}

TEST_F(PrimitiveKindRingTest, ReceivedRingIndexWithoutATableLeavesTheIndex)
{
    KnobBench bench(BenchSide::kSurface);
    // With no table there is no last entry to limit to, so the 5 is ignored and the index stays 0.
    bench.Kind().ApplyPositionRingIndex(5);
    int32_t index = -5;
    bench.Kind().GetPositionRingIndex(index);
    EXPECT_EQ(index, 0);

    // The override is a switch that any non-zero value turns on, and it is taken even without a
    // table.
    bench.Kind().OnRingMessage(RingMessage(KyKindMessage::kRingOverride, 9));
    bool on = false;
    bench.Kind().GetPositionRingOverride(on);
    EXPECT_TRUE(on);
    bench.Kind().OnRingMessage(RingMessage(KyKindMessage::kRingOverride, 0));
    bench.Kind().GetPositionRingOverride(on);
    EXPECT_FALSE(on);
}

TEST_F(PrimitiveKindRingTest, SpecialSettingsGoToThePeersWithModeAndRotations)
{
    KnobBench bench(BenchSide::kProcessor);
    EXPECT_EQ(bench.Kind().SetNumberOfRotations(3), 0);
    // Each call carries both settings, so changing the mode sends the 3 rotations again.
    EXPECT_EQ(bench.Kind().SetPositionRingMode(6), 0);
    ASSERT_EQ(bench.node.calls.size(), 2u);
    EXPECT_EQ(bench.node.calls[0].method, "knob");
    EXPECT_EQ(bench.node.calls[0].primitiveId, int32_t(KnobBench::kPrimitiveId));
    EXPECT_EQ(bench.node.calls[0].a, 2) << "the mode of construction";
    EXPECT_EQ(bench.node.calls[0].b, 3);
    EXPECT_EQ(bench.node.calls[1].a, 6);
    EXPECT_EQ(bench.node.calls[1].b, 3);

    KyPrimitiveKnobLegacy loose;
    EXPECT_EQ(loose.Kind().SetNumberOfRotations(4), 0);
    int32_t rotations = 0;
    loose.Kind().GetNumberOfRotations(rotations);
    EXPECT_EQ(rotations, 4) << "stored without an owner control";
}
