// What a primitive control exchanges with its peers besides values: its
// attribute changes both ways, freezing by a peer, reset and unassignment,
// and the notification of a peer.
#include <gtest/gtest.h>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/PrimitiveKindFixtures.h"
#include "protocol/core/KyStatus.h"

namespace {

using SliderBench = KindBench<KyPrimitiveSliderLegacy>;
using namespace KyPrimitiveMessage;

class PrimitiveControlPeerTest : public QLSTest {};

// Builds the record a peer would send for a change with a number as key and value. The words and
// texts not set here keep their defaults, and a test that needs a text key or value fills them in
// afterwards.
DOF_RAZEV_Types::ControlSendDataW_WN AttributeRecord(int32_t key, int32_t value, int32_t event, int32_t notify)
{
    DOF_RAZEV_Types::ControlSendDataW_WN record;
    record.ints[kWordKind] = kAttributeChange;
    record.ints[kWordIndex] = kAttributeSubtype;
    record.ints[kWordEvent] = event;
    record.ints[kWordNotify] = notify;
    record.ints[kWordIntKey] = key;
    record.ints[kWordIntValue] = value;
    return record;
}

}  // namespace

TEST_F(PrimitiveControlPeerTest, NotifiedAttributeChangeGoesToThePeers)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(4);
    // The parent's id and index get values of their own so that the test can tell them apart from
    // each other in the message. They travel with the change next to the primitive's own id.
    bench.Kind().SetParentID(31);
    bench.Kind().SetParentIndex(2);
    bench.Kind().Attributes().SetAttribute2(70, 5, false);
    EXPECT_TRUE(bench.node.messages.empty()) << "a change without notice stays here";

    // Every step sets a new value, 5, then 6, then 7, so a step that sends nothing cannot be
    // explained by an unchanged value.
    bench.Kind().Attributes().SetAttribute2(70, 6, true);
    const auto sent = bench.node.MessagesOfKind(kAttributeChange);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints[kWordId], int32_t(SliderBench::kPrimitiveId));
    EXPECT_EQ(sent[0].ints[kWordIndex], kAttributeSubtype);
    EXPECT_EQ(sent[0].ints[kWordParentId], 31);
    EXPECT_EQ(sent[0].ints[kWordParentIndex], 2);
    EXPECT_EQ(sent[0].ints[kWordIntKey], 70);
    EXPECT_EQ(sent[0].ints[kWordIntValue], 6);
    EXPECT_EQ(sent[0].ints[kWordNotify], 1);

    bench.Kind().Freeze();
    // Cleared after the freeze and not before it, so that anything the freeze itself sends does
    // not count against the attribute change.
    bench.node.messages.clear();
    bench.Kind().Attributes().SetAttribute2(70, 7, true);
    EXPECT_TRUE(bench.node.messages.empty()) << "frozen";
}

TEST_F(PrimitiveControlPeerTest, AttributeChangeFromAPeerIsStoredAndRaisedWhenAskedFor)
{
    struct Case {
        int32_t event;
        int32_t notify;
        int32_t raised;
    };
    // The rows are a change and a deletion that ask for notice, and a change that does not. The
    // last is stored like the others but raises no event.
    const Case cases[] = {{kEVT_AttributeChange, 1, 1}, {kEVT_AttributeDeleted, 1, 1}, {kEVT_AttributeChange, 0, 0}};
    for (const Case& c : cases) {
        SliderBench bench(BenchSide::kSurface);
        bench.ReadyTable(4);
        AttributeChangeData seen;
        bench.surface.RegisterOnPrimitiveCallback([&](const KyPrimitiveEvent& event) {
            bench.events.push_back({event.event, event.index, event.data.kind, {}, {}, {}});
            // The payload is an untyped pointer, so its kind is checked before the cast. It is
            // copied because the test looks at it only after the callback has returned.
            if (event.data.kind == kPrimPayloadAttributeChange)
                seen = *static_cast<AttributeChangeData*>(event.data.data);
        });
        bench.Kind().AttributeChangeFromPeer(AttributeRecord(71, 12, c.event, c.notify));

        int32_t stored = 0;
        bench.Kind().Attributes().GetAttribute(71, stored);
        EXPECT_EQ(stored, 12) << "every change kind is applied as a set";
        // An ASSERT and not an EXPECT, because the lines below read the first event and must not
        // run on an empty list.
        ASSERT_EQ(bench.events.size(), size_t(c.raised));
        EXPECT_TRUE(bench.node.messages.empty()) << "stored without notice";
        if (c.raised == 0)
            continue;
        EXPECT_EQ(bench.events[0].event, c.event);
        EXPECT_EQ(bench.events[0].index, 0);
        EXPECT_EQ(seen.intKey, 71u);
        EXPECT_EQ(seen.intValue, 12);
    }
}

TEST_F(PrimitiveControlPeerTest, TextKeyedAttributeFromAPeerIsStored)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(4);
    DOF_RAZEV_Types::ControlSendDataW_WN record = AttributeRecord(0, 0, kEVT_AttributeChange, 0);
    // Key and value each have a flag of their own that says the text counts instead of the number.
    // Both are set here, so the zeros given for the numeric pair play no part.
    record.ints[kWordKeyIsText] = 1;
    record.ints[kWordValueIsText] = 1;
    record.texts[kTextKey] = u"Colour";
    record.texts[kTextValue] = u"Amber";
    bench.Kind().AttributeChangeFromPeer(record);
    tString value;
    bench.Kind().Attributes().GetAttribute(tString(u"Colour"), value);
    EXPECT_EQ(value, u"Amber");
}

TEST_F(PrimitiveControlPeerTest, AttributeListFromAPeerSkipsReservedKeys)
{
    SliderBench bench(BenchSide::kSurface);
    DOF_RAZEV_Types::OneFullAttributeW reserved;
    reserved.keyNumber = 13;
    reserved.valueNumber = 2;
    DOF_RAZEV_Types::OneFullAttributeW open;
    open.keyNumber = 57;
    open.valueNumber = 1;
    // The reserved key comes first, so the check on key 57 also shows that skipping an entry does
    // not end the walk through the list.
    bench.Kind().ApplyAttributeList({reserved, open});
    int32_t value = 0;
    bench.Kind().Attributes().GetAttribute(13, value);
    EXPECT_EQ(value, ImplKyPrimitiveControl::kObjectTypePrimitive) << "the object type is not a peer's to set";
    bench.Kind().Attributes().GetAttribute(57, value);
    EXPECT_EQ(value, 1);
}

TEST_F(PrimitiveControlPeerTest, FreezingByAPeerStopsTheSurfacesRequests)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(4);
    bench.Kind().FreezeFromPeer();
    EXPECT_TRUE(bench.Kind().IsFrozen());
    // A request made while frozen is dropped, not kept for later: after the thaw and one more
    // request, exactly one message has gone out.
    bench.Kind().RequestToChangeIndex(1, true, 0);
    EXPECT_TRUE(bench.node.messages.empty());
    bench.Kind().ThawFromPeer();
    EXPECT_FALSE(bench.Kind().IsFrozen());
    EXPECT_TRUE(bench.events.empty()) << "no reset happened, so no thaw event";
    bench.Kind().RequestToChangeIndex(1, true, 0);
    EXPECT_EQ(bench.node.MessagesOfKind(kIndexRequest).size(), 1u);
}

TEST_F(PrimitiveControlPeerTest, ProcessorStillAnswersRequestsWhileFrozenButSendsNothing)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(10);
    bench.Kind().FreezeFromPeer();
    // Index 6 lies within the table of 10, so the processor takes it over although it is frozen.
    // Only the index message that would tell the peers is held back.
    bench.Kind().RequestToChangeIndexFromPeer(6, 0, false, 0);
    uint16_t index = 0;
    bench.Kind().GetCurrentIndex(index);
    EXPECT_EQ(index, 6);
    EXPECT_TRUE(bench.node.MessagesOfKind(kIndex).empty());
}

TEST_F(PrimitiveControlPeerTest, UnassignedSurfacePrimitiveIsFrozenAtIndexZero)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(10);
    // Moves the index off zero first, since otherwise the zero expected after the unassignment
    // would prove nothing.
    bench.Kind().SetIndexFromPeer(7, 0);
    EXPECT_EQ(bench.Kind().OnUnassigned(), KyStatus::kTargetMissing);
    EXPECT_TRUE(bench.Kind().IsFrozen());
    // Starts at a value other than the expected one, so that the 0 must come from GetCurrentIndex.
    uint16_t index = 9;
    bench.Kind().GetCurrentIndex(index);
    EXPECT_EQ(index, 0);
}

TEST_F(PrimitiveControlPeerTest, ResetEmptiesTheTableAndIndex)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(10);
    bench.Kind().SetIndexFromPeer(7, 0);
    bench.Kind().ResetFromPeer();
    uint16_t index = 9;
    bench.Kind().GetCurrentIndex(index);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(bench.Kind().IsInitializedByProcessorModeler());
    // The flags are a bit set, so the one of interest is masked out and the others may have any
    // state.
    EXPECT_TRUE((bench.Kind().GetFlags() & ImplKyPrimitiveControl::kResetPending) != 0);
}

TEST_F(PrimitiveControlPeerTest, PeerNotificationReachesTheOwnersSide)
{
    for (const BenchSide side : {BenchSide::kSurface, BenchSide::kProcessor}) {
        SliderBench bench(side);
        KyPrimitiveNotification seen;
        int32_t kind = -1;
        const auto catchIt = [&](const KyPrimitiveEvent& event) {
            ASSERT_EQ(event.event, kEVT_PrimitiveNotification);
            kind = event.data.kind;
            seen = *static_cast<KyPrimitiveNotification*>(event.data.data);
        };
        // The same handler goes to both owners, so the test need not know which of them a bench
        // side reports to. If neither called it, kind would still be -1.
        bench.surface.RegisterOnPrimitiveCallback(catchIt);
        bench.processor.RegisterOnPrimitiveCallback(catchIt);
        bench.Kind().RaisePeerNotification(4, 5, 6);
        EXPECT_EQ(kind, kPrimPayloadNotification);
        EXPECT_EQ(seen.values[0], 4);
        EXPECT_EQ(seen.values[1], 5);
        EXPECT_EQ(seen.values[2], 6);
    }
}

TEST_F(PrimitiveControlPeerTest, PrimitiveWithoutAControlSendsNothing)
{
    KyPrimitiveSliderLegacy loose;
    ImplKyPrimitiveControl& primitive = loose.Kind();
    // The 8 is the number of steps, which makes 7 the last index. Asking for 20 below is no error:
    // the call returns 0 and the index ends at 8 - 1 = 7.
    ASSERT_EQ(primitive.Initialize(kTYP_Integer, 8), 0);
    EXPECT_EQ(primitive.SetCurrentIndex(20, 0), 0);
    uint16_t index = 0;
    primitive.GetCurrentIndex(index);
    EXPECT_EQ(index, 7);
    // With no control there is no way to a peer, yet the request and the freeze still report
    // success, and the parent's id reads as 0.
    EXPECT_EQ(primitive.RequestToChangeIndex(3, true, 0), 0);
    EXPECT_EQ(primitive.Freeze(), 0);
    EXPECT_EQ(primitive.GetParentMemberControlId(), 0);
}
