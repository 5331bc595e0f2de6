// The control events and attribute changes that assigned controls send each
// other through the node: each event sub-kind reaches the surface client
// alone, freezing and thawing follow, unlisted sub-kinds are dropped; an
// attribute change is stored as a set and raised with its kind, surfaces'
// visibility reports are counted, parent attribute changes reach only a
// processor-side control.
#include <gtest/gtest.h>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/ControlMessageFixtures.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyAttributeRelay.h"

namespace {

// Holds one processor control and one surface control that are each other's peers before a test
// starts. A send is carried through the node during the call, so the tests read the node's list
// and the client events straight after it, without waiting.
class ControlMessageEventTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        // The two controls have to exist before Pair, which reads the remote handle of each. The
        // pointers stay good for the whole test because sides_ owns the controls and does not move
        // them.
        processorControl_ = &sides_.ProcessorControl();
        surfaceControl_ = &sides_.SurfaceControl();
        sides_.Pair(*processorControl_, *surfaceControl_);
    }
    ImplKyControl& Processor() { return processorControl_->Implementation(); }
    ImplKyControl& Surface() { return surfaceControl_->Implementation(); }

    ControlMessageSides sides_;
    KyControlLegacy* processorControl_ = nullptr;
    KyControlLegacy* surfaceControl_ = nullptr;
};

// Builds a change with an integer key and an integer value. The notify flag is set because a
// change without notice is not relayed; a test that wants a text key or text value sets the flags
// and texts on the result.
AttributeChangeData IntChange(uint32_t kind, uint32_t key, int32_t value)
{
    AttributeChangeData change;
    change.changeKind = kind;
    change.intKey = key;
    change.intValue = value;
    change.notify = 1;
    return change;
}

}  // namespace

TEST_F(ControlMessageEventTest, EachSubKindRaisesItsEventOnTheSurfaceOnly)
{
    struct Case {
        int32_t event;
        int32_t subKind;
        int32_t dataKind;
        // The joystick row expects 0 here although 7 is sent, so its record does not take the
        // member from the argument. The refreshed row carries no record, and its 0 is not
        // compared.
        int32_t member;  // of the array event record
    };
    const Case cases[] = {
        {kEVT_Refreshed, 1, ImplKyControl::kDataNone, 0},
        {kEVT_CTRL_ControlArrayMemberAdded, 5, ImplKyControl::kDataArrayEvent, 7},
        {kEVT_CTRL_ControlArrayMemberRemoved, 6, ImplKyControl::kDataArrayEvent, 7},
        {kEVT_CTRL_ControlArrayMemberReplaced, 7, ImplKyControl::kDataArrayEvent, 7},
        {kEVT_CTRL_ControlKnobCellChildAdded, 8, ImplKyControl::kDataArrayEvent, 7},
        {kEVT_CTRL_ControlKnobCellChildRemoved, 9, ImplKyControl::kDataArrayEvent, 7},
        {kEVT_CTRL_ControlKnobCellChildReplaced, 10, ImplKyControl::kDataArrayEvent, 7},
        {kEVT_CTRL_ControlKnobCellPeerAdded, 11, ImplKyControl::kDataArrayEvent, 7},
        {kEVT_CTRL_ControlKnobCellPeerRemoved, 12, ImplKyControl::kDataArrayEvent, 7},
        {kEVT_CTRL_ControlKnobCellPeerReplaced, 13, ImplKyControl::kDataArrayEvent, 7},
        {kEVT_CTRL_Joystick1UseChange, 14, ImplKyControl::kDataArrayEvent, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Both lists are emptied for every row, so the size checks of 1 below count this row's
        // send alone.
        sides_.events.clear();
        sides_.node.seen.clear();
        // The arguments differ, 7 and 9, so that a swap would show: they must arrive in ints[3]
        // and ints[4] in that order.
        Processor().SendControlEvent(c.event, 7, 9);
        ASSERT_EQ(sides_.node.seen.size(), 1u);
        const ControlCallSeen& sent = sides_.node.seen[0];
        // An event goes out as Send73 without the control-send lock, while an attribute change
        // goes as Send72 with the lock held, as the relay test further down checks.
        EXPECT_EQ(sent.method, "Send73");
        EXPECT_FALSE(sent.underSendLock);
        EXPECT_EQ(sent.Kind(), 10);
        EXPECT_EQ(sent.record.ints[1], c.subKind);
        EXPECT_EQ(sent.record.ints[3], 7);
        EXPECT_EQ(sent.record.ints[4], 9);

        // One event in all, and that one from the surface's callback, also shows that the
        // processor's client heard nothing.
        ASSERT_EQ(sides_.events.size(), 1u);
        const ClientEventSeen& raised = sides_.events[0];
        EXPECT_EQ(raised.callback, "surf control");
        EXPECT_EQ(raised.event, c.event);
        EXPECT_EQ(raised.dataKind, c.dataKind);
        if (c.dataKind == ImplKyControl::kDataArrayEvent) {
            // The fixture fills the array event only for payloads of that kind, so its presence is
            // asserted before it is dereferenced.
            ASSERT_TRUE(raised.arrayEvent.has_value());
            EXPECT_EQ(raised.arrayEvent->event, c.event);
            EXPECT_EQ(raised.arrayEvent->memberId, c.member);
        }

        // The processor side hears none of them.
        sides_.events.clear();
        // The same event in the other direction. Only the client events are checked, not the
        // node's list, since what matters is that nothing is raised at the receiver.
        Surface().SendControlEvent(c.event, 7, 9);
        EXPECT_TRUE(sides_.events.empty());
    }
}

TEST_F(ControlMessageEventTest, FrozenAndThawedFreezeAndThawTheReceivingControl)
{
    Processor().SendControlEvent(kEVT_Frozen, 0, 0);
    EXPECT_TRUE(Surface().IsFrozen());
    // The second freeze finds the surface control already frozen and raises nothing, so the one
    // event counted below stands for two sends.
    Processor().SendControlEvent(kEVT_Frozen, 0, 0);
    ASSERT_EQ(sides_.events.size(), 1u) << "told once";
    EXPECT_EQ(sides_.events[0].callback, "surf control");
    EXPECT_EQ(sides_.events[0].event, kEVT_Frozen);

    Processor().SendControlEvent(kEVT_Thawed, 0, 0);
    EXPECT_FALSE(Surface().IsFrozen());
    // The event list is not cleared after the freeze, so the thaw is the second entry, at index 1.
    ASSERT_EQ(sides_.events.size(), 2u);
    EXPECT_EQ(sides_.events[1].event, kEVT_Thawed);

    // A processor-side control freezes too, and tells nobody.
    Surface().SendControlEvent(kEVT_Frozen, 0, 0);
    EXPECT_TRUE(Processor().IsFrozen());
    EXPECT_EQ(sides_.events.size(), 2u);
}

TEST_F(ControlMessageEventTest, SubKindsNotListedAndEventsWithoutSubKindAreDropped)
{
    // The messages are built by hand because SendControlEvent chooses the sub-kind from the event
    // and sends nothing for an event that has none. ints[0] is the message kind, 10, and ints[1]
    // the sub-kind.
    for (const int32_t subKind : {3, 4, 15, -1}) {
        DOF_RAZEV_Types::ControlSendDataW_WN message;
        message.ints[0] = 10;
        message.ints[1] = subKind;
        message.ints[3] = 2;
        Processor().SendMessage(message, true);
    }
    // All four messages cross the node, so it is the receiving control that drops them. The state
    // change event below is stopped earlier, at the sender, and the count stays at 4.
    EXPECT_EQ(sides_.node.Count("Send73"), 4);
    EXPECT_TRUE(sides_.events.empty());
    EXPECT_FALSE(Surface().IsFrozen());

    Processor().SendControlEvent(kEVT_PRIM_StateChange, 1, 1);
    EXPECT_EQ(sides_.node.seen.size(), 4u) << "no sub-kind, nothing sent";
}

TEST_F(ControlMessageEventTest, ARelayedChangeIsStoredAsASetAndRaisedWithItsKind)
{
    struct Case {
        uint32_t kind;
        bool textKey;
        bool textValue;
    };
    // The rows cover the four pairings of integer or text key with integer or text value. Two of
    // them are deletions, and their values are still expected in the receiver's store.
    const Case cases[] = {{kAttributeChanged, false, false},
                          {kAttributeAdded, false, true},
                          {kAttributeDeleted, true, false},
                          {kAttributeDeleted, true, true}};
    // The key goes up by one per row, so a value left by an earlier row cannot satisfy a later
    // one. Row one sets key 40 to 140; row three, at 42, sets the text key "keyc" to 142.
    int32_t key = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(key);
        sides_.events.clear();
        sides_.node.seen.clear();
        // The integer key and value are filled in for text rows too; the two string flags decide
        // which fields count.
        AttributeChangeData change = IntChange(c.kind, static_cast<uint32_t>(key), key + 100);
        const tString keyText = u"key" + tString(1, char16_t(u'a' + key - 40));
        if (c.textKey) {
            change.keyIsString = 1;
            change.keyText = keyText;
        }
        if (c.textValue) {
            change.valueIsString = 1;
            change.valueText = u"value";
        }
        EXPECT_EQ(Processor().OnAttributeChanged(change), 0);

        ASSERT_EQ(sides_.node.seen.size(), 1u);
        EXPECT_EQ(sides_.node.seen[0].method, "Send72");
        EXPECT_TRUE(sides_.node.seen[0].underSendLock);
        EXPECT_EQ(sides_.node.seen[0].record.ints[3], 4) << "a control's attribute";
        EXPECT_EQ(sides_.node.seen[0].record.ints[5], int32_t(processorControl_->GetId()));

        // The read goes to the surface control's own store, with the key and value types of the
        // row, to prove that the change was stored there and not just reported.
        KyAttributes& store = Surface().Attributes();
        if (c.textKey && c.textValue) {
            tString value;
            EXPECT_EQ(store.GetAttribute(keyText, value), 0);
            EXPECT_EQ(value, u"value");
        } else if (c.textKey) {
            int32_t value = 0;
            EXPECT_EQ(store.GetAttribute(keyText, value), 0);
            EXPECT_EQ(value, key + 100);
        } else if (c.textValue) {
            tString value;
            EXPECT_EQ(store.GetAttribute(key, value), 0);
            EXPECT_EQ(value, u"value");
        } else {
            int32_t value = 0;
            EXPECT_EQ(store.GetAttribute(key, value), 0);
            EXPECT_EQ(value, key + 100);
        }
        ASSERT_EQ(sides_.events.size(), 1u);
        EXPECT_EQ(sides_.events[0].callback, "surf control");
        EXPECT_EQ(sides_.events[0].event, int32_t(c.kind));
        ASSERT_TRUE(sides_.events[0].change.has_value());
        // The event keeps the original kind, so a client is told of a deletion while the store
        // holds the value that came with it.
        EXPECT_EQ(sides_.events[0].change->changeKind, c.kind);
        EXPECT_EQ(sides_.events[0].change->objectType, 4);
        ++key;
    }
}

TEST_F(ControlMessageEventTest, OnlyNotifiedStoreChangesAreRelayed)
{
    // The last argument is the notify flag. With 0 the 3 stays in the processor's store; with 1
    // the 5 is relayed, and reading 5 on the surface shows which call arrived.
    Processor().Attributes().SetAttribute(44, 3, 0u);
    EXPECT_TRUE(sides_.node.seen.empty());
    Processor().Attributes().SetAttribute(44, 5, 1u);
    ASSERT_EQ(sides_.node.Count("Send72"), 1);
    int32_t stored = 0;
    EXPECT_EQ(Surface().Attributes().GetAttribute(44, stored), 0);
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(sides_.node.seen.size(), 1u) << "the receiver stores without notice, so nothing comes back";
}

TEST_F(ControlMessageEventTest, VisibilityReportsOfTwoSurfacesAreToldOnceEachWay)
{
    KyControlLegacy& second = sides_.SurfaceControl();
    // One direction is enough, since the second surface control only reports. The processor
    // control's own peer is still the first surface control, from SetUp.
    sides_.Peer(second, *processorControl_);
    ImplKyControl& first = Surface();
    // Returns the running total of events at the processor's control callback, not the number
    // caused by this report. An expected number equal to the one before therefore means that
    // nothing was raised.
    auto report = [&](ImplKyControl& from, int32_t value) {
        from.OnAttributeChanged(IntChange(kAttributeChanged, ImplKyControl::kAttrSurfaceControlVisible, value));
        return static_cast<int32_t>(sides_.Events("proc control").size());
    };
    // The count of showing surfaces runs 0, 1, 2, 1, 0 over the first four reports, and an event
    // comes only on leaving or reaching 0. The extra hide and the -1 leave it at 0, so the last
    // report makes it 1 and raises the third event.
    EXPECT_EQ(report(first, 1), 1) << "the first to show it";
    EXPECT_EQ(report(second.Implementation(), 1), 1);
    EXPECT_EQ(report(first, 0), 1);
    EXPECT_EQ(report(second.Implementation(), 0), 2) << "the last to hide it";
    EXPECT_EQ(report(first, 0), 2) << "the count stays at 0";
    EXPECT_EQ(report(first, -1), 2) << "a negative value counts nothing";
    EXPECT_EQ(report(first, 1), 3);
    EXPECT_TRUE(sides_.Events("surf control").empty());
}

TEST_F(ControlMessageEventTest, AParentAttributeChangeReachesOnlyAProcessorSideControl)
{
    AttributeChangeData change = IntChange(kAttributeAdded, 46, 8);
    // The 3 marks the change as one of the parent, where a control's own change carries 4. The
    // surface control sends it, yet the value must land in the processor object that holds the
    // receiving control.
    DOF_RAZEV_Types::ControlSendDataW_WN fromSurface =
        KyAttributeRelay::Encode(change, 3, KyAttributeRelay::kFromSurface);
    Surface().SendMessage(fromSurface, false);
    int32_t stored = 0;
    EXPECT_EQ(sides_.processor.Implementation().GetIntAttribute(46, stored), 0);
    EXPECT_EQ(stored, 8);
    // Events matches the callback name exactly, so "proc" leaves out whatever "proc control"
    // received.
    const auto raised = sides_.Events("proc");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].event, kAttributeAdded);
    ASSERT_TRUE(raised[0].change.has_value());
    EXPECT_EQ(raised[0].change->intKey, 46u);

    // The other way round the surface never held key 46, so a lookup that fails is the proof that
    // the change was ignored. The variable still has the 8 from above and is not compared again.
    change.intValue = 9;
    DOF_RAZEV_Types::ControlSendDataW_WN fromProcessor =
        KyAttributeRelay::Encode(change, 3, KyAttributeRelay::kFromProcessor);
    Processor().SendMessage(fromProcessor, false);
    EXPECT_NE(sides_.surface.Implementation().GetIntAttribute(46, stored), 0) << "a surface control ignores it";
    EXPECT_TRUE(sides_.Events("surf").empty());
}
