// Values between a processor control and a surface control of one process,
// each recorded as the other's peer, every message crossing the node's
// local path: requests are clamped and confirmed on the processor side and
// come back to the surface, attribute 57 sends only changes, a frozen
// surface primitive asks nothing, algorithmic tables refuse plain values,
// a reset is told by the first thaw, and a text change reaches its entry.
#include <gtest/gtest.h>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/ControlMessageFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

namespace {

// Builds two slider controls, makes them peers and keeps primitive 0 of each, so that a test can
// act on one side and check the other. Table() comes first in each test: it initializes the
// processor's primitive, waits for nothing, checks that the surface mirrored the size and empties
// the logs. A test then judges a call by the index on both sides, the calls the node saw and the
// events recorded for "surf primitive" and "proc primitive". The assertions follow the call
// directly, so they rely on messages being delivered before it returns.
class ValueRoundTripTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        NewPair();
    }
    // A new processor slider and surface slider, each the other's peer.
    void NewPair()
    {
        KyControlLegacy& processorControl = sides_.ProcessorControl(kCTL_Slider);
        KyControlLegacy& surfaceControl = sides_.SurfaceControl(kCTL_Slider);
        sides_.Pair(processorControl, surfaceControl);
        // Both pointers move to the newest pair; Table() and the tests reach the primitives only
        // through them, so a pair made earlier no longer takes part.
        processor_ = &Primitive(processorControl);
        surface_ = &Primitive(surfaceControl);
    }
    static ImplKyPrimitiveControl& Primitive(KyControlLegacy& control)
    {
        KyPrimitiveControlLegacy* primitive = nullptr;
        // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
        // void and this one returns a reference.
        EXPECT_EQ(control.GetPrimitive(0, primitive), 0);
        return primitive->Implementation();
    }
    // The processor's table of the type and size (the virtual size of an
    // algorithmic one), and the surface's copy of it (the processor
    // refreshes its peers when it initializes).
    void Table(int32_t type, uint16_t size)
    {
        ASSERT_EQ(processor_->Initialize(type, size), 0);
        uint16_t mirrored = 0;
        // Types from 3 up have no stored entries to count, so their size is read through the
        // virtual call; 0 to 2 use the plain one.
        constexpr int32_t kFirstAlgorithmicType = 3;
        ASSERT_EQ(type >= kFirstAlgorithmicType ? surface_->GetVirtualValueTableSize(mirrored)
                                                : surface_->GetValueTableSize(mirrored),
                  0);
        ASSERT_EQ(mirrored, size);
        // Initializing already sends to the surface. Emptying both logs here lets the counts in a
        // test start at zero, so anything to be counted must come after Table().
        sides_.events.clear();
        sides_.node.seen.clear();
    }
    static uint16_t IndexOf(ImplKyPrimitiveControl& primitive)
    {
        // The result code is ignored; a read that leaves the argument alone shows up as 65535,
        // which no test here expects.
        uint16_t index = 0xFFFF;
        primitive.GetCurrentIndex(index);
        return index;
    }
    int32_t Sent(int32_t kind) const
    {
        int32_t n = 0;
        for (const ControlCallSeen& call : sides_.node.seen)
            n += call.Kind() == kind ? 1 : 0;
        return n;
    }
    int32_t SurfaceEvents(int32_t event) const
    {
        int32_t n = 0;
        for (const ClientEventSeen& seen : sides_.Events("surf primitive"))
            n += seen.event == event ? 1 : 0;
        return n;
    }

    ControlMessageSides sides_;
    ImplKyPrimitiveControl* processor_ = nullptr;
    ImplKyPrimitiveControl* surface_ = nullptr;
    // These tests follow the direct sends of each change.
    BatchingSetting directSends_{false};
};

}  // namespace

TEST_F(ValueRoundTripTest, ASurfaceRequestIsClampedOnTheProcessorAndComesBack)
{
    Table(0, 128);
    // A table of 128 entries has the indexes 0 to 127, so the request for 300 ends at 127 on both
    // sides.
    ASSERT_EQ(surface_->RequestToChangeIndex(300, true, 0), 0);
    EXPECT_EQ(Sent(KyPrimitiveMessage::kIndexRequest), 1);
    EXPECT_EQ(IndexOf(*processor_), 127);
    EXPECT_EQ(IndexOf(*surface_), 127);
    const auto raised = sides_.Events("surf primitive");
    // One event, not two: the surface primitive raises nothing for its own request, only for the
    // index that comes back.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].event, kEVT_PRIM_StateChange);
    EXPECT_EQ(raised[0].number, 127);
    EXPECT_EQ(sides_.Events("proc primitive").size(), 1u);

    // An index below 0 from the processor side becomes 0.
    DOF_RAZEV_Types::ControlSendDataW_WN record;
    // Sending a hand-made record from the owner control puts the negative index straight into the
    // message, so the bound is applied where it is received. The surface stood at 127, so a 0
    // proves that the message arrived.
    record.ints[KyPrimitiveMessage::kWordIndex] = -5;
    processor_->GetOwnerControl()->SendMessage(record, true);
    EXPECT_EQ(IndexOf(*surface_), 0);
}

TEST_F(ValueRoundTripTest, AConfirmationThatChangesTheIndexIsLoggedRejectedAndSent)
{
    // With 1000 entries the indexes 700, 650 and 20 are all in range, so no clamping can be
    // mistaken for the callback's work.
    Table(0, 1000);
    processor_->MakeConfirmationCallback(true);
    std::vector<uint16_t> proposed;
    sides_.processor.RegisterOnConfirmValueCallback([&](int32_t, uint32_t, uint32_t, uint32_t, void*, uint16_t& index) {
        proposed.push_back(index);
        // The index is passed by reference, and what the callback leaves in it is what gets set:
        // 700 becomes 650, any other index passes unchanged.
        if (index == 700)
            index = 650;
    });
    ASSERT_EQ(surface_->RequestToChangeIndex(700, true, 0), 0);
    // Asked once, with the index as requested; the replacement 650 is not put to the callback
    // again.
    EXPECT_EQ(proposed, (std::vector<uint16_t>{700}));
    EXPECT_TRUE(QLSCapture::Logged("rejected"));
    EXPECT_EQ(IndexOf(*processor_), 650);
    EXPECT_EQ(IndexOf(*surface_), 650);

    ASSERT_EQ(surface_->RequestToChangeIndex(20, true, 0), 0);
    EXPECT_TRUE(QLSCapture::Logged("confirmed"));
    EXPECT_EQ(IndexOf(*surface_), 20);
}

TEST_F(ValueRoundTripTest, AttributeFiftySevenSendsOnlyChanges)
{
    struct Case {
        int32_t attribute;  // -1: not set
        int32_t sends;
    };
    // Unset and 0 behave alike: setting index 5 twice sends twice. With 1 the second call changes
    // nothing and is not sent, which leaves one.
    const Case cases[] = {{-1, 2}, {0, 2}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // A fresh pair for each case, so that neither the attribute nor the index 5 of the case
        // before carries over.
        NewPair();
        if (c.attribute >= 0)
            processor_->Attributes().SetAttribute(ImplKyPrimitiveControl::kAttrSendChangesOnly, c.attribute, 0u);
        Table(0, 10);
        ASSERT_EQ(processor_->SetCurrentIndex(5, 0), 0);
        ASSERT_EQ(processor_->SetCurrentIndex(5, 0), 0);
        EXPECT_EQ(Sent(KyPrimitiveMessage::kIndex), c.sends);
        // The surface raises an event for each index it receives, even a repeated one, so the
        // events match the sends.
        EXPECT_EQ(SurfaceEvents(kEVT_PRIM_StateChange), c.sends);
        EXPECT_EQ(IndexOf(*surface_), 5);
    }
}

TEST_F(ValueRoundTripTest, AFrozenSurfacePrimitiveAsksNothingUntilItThaws)
{
    Table(0, 10);
    ASSERT_EQ(surface_->Freeze(), 0);
    // Drops whatever the freeze itself sent, so that the emptiness check below speaks of the three
    // requests alone.
    sides_.node.seen.clear();
    // A request on a frozen primitive still answers 0; the caller cannot tell from the result that
    // nothing was sent.
    EXPECT_EQ(surface_->RequestToChangeIndex(4, true, 0), 0);
    EXPECT_EQ(surface_->RequestToAdjustCurrentIndexByDelta(2, true), 0);
    EXPECT_EQ(surface_->RequestIndexByCommand(3), 0);
    EXPECT_TRUE(sides_.node.seen.empty());
    EXPECT_EQ(IndexOf(*processor_), 0);

    ASSERT_EQ(surface_->Thaw(), 0);
    EXPECT_EQ(surface_->RequestToChangeIndex(4, true, 0), 0);
    EXPECT_EQ(IndexOf(*processor_), 4);
    EXPECT_EQ(IndexOf(*surface_), 4);
}

TEST_F(ValueRoundTripTest, AlgorithmicTablesRefusePlainValues)
{
    constexpr int32_t kAlgorithmicInteger = 3;
    Table(kAlgorithmicInteger, 100);
    ASSERT_TRUE(surface_->IsAlgorithmic());
    // The two sides refuse with different codes: the processor's setters with kAlgorithmicTable,
    // the surface's requests with kAlgorithmicRequest.
    EXPECT_EQ(processor_->SetCurrentValue(int32_t{5}), KyStatus::kAlgorithmicTable);
    EXPECT_EQ(processor_->SetCurrentIndex(5, 0), KyStatus::kAlgorithmicTable);
    EXPECT_EQ(surface_->RequestToChangeIntValue(5), KyStatus::kAlgorithmicRequest);
    EXPECT_EQ(surface_->RequestToChangeFloatValue(5.0F), KyStatus::kAlgorithmicRequest);
    // Neither count can be negative, so a sum of 0 means that both are 0: the refusal comes before
    // anything is sent.
    EXPECT_EQ(Sent(KyPrimitiveMessage::kIndex) + Sent(KyPrimitiveMessage::kIndexRequest), 0);
}

TEST_F(ValueRoundTripTest, AfterAResetTheFirstThawTellsTheSurfaceOnce)
{
    Table(0, 10);
    ASSERT_EQ(processor_->SetCurrentIndex(6, 0), 0);
    // Has to be 6 here, or the 0 after the reset would prove nothing.
    ASSERT_EQ(IndexOf(*surface_), 6);
    processor_->Reset();
    EXPECT_EQ(IndexOf(*surface_), 0);

    // The frozen state follows the processor in both passes, but only the first thaw after the
    // reset raises the event, hence a total of 1 after two thaws.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(processor_->Freeze(), 0);
        EXPECT_TRUE(surface_->IsFrozen());
        ASSERT_EQ(processor_->Thaw(), 0);
        EXPECT_FALSE(surface_->IsFrozen());
    }
    EXPECT_EQ(SurfaceEvents(kEVT_Thawed), 1);
}

TEST_F(ValueRoundTripTest, DisabledStateChangeCallbacksSilenceTheIndexButNotTheThaw)
{
    Table(0, 10);
    surface_->DisableStateChangeCallbacks(true);
    ASSERT_EQ(processor_->SetCurrentIndex(3, 0), 0);
    // Only the callback is silenced; the index itself still arrives and is stored.
    EXPECT_EQ(IndexOf(*surface_), 3);
    // The reset is what makes the following thaw raise its event, which the last check needs.
    processor_->Reset();
    processor_->Freeze();
    processor_->Thaw();
    EXPECT_EQ(SurfaceEvents(kEVT_PRIM_StateChange), 0);
    EXPECT_EQ(SurfaceEvents(kEVT_Thawed), 1);
}

TEST_F(ValueRoundTripTest, ATextChangeReachesTheSurfaceEntryOfItsIndex)
{
    constexpr int32_t kTextTable = 2;
    constexpr int32_t kLongText = 2;
    Table(kTextTable, 10);
    ASSERT_EQ(processor_->ChangeText(u"five", 5), 0);
    tString text;
    // The text was changed at index 5 on the processor and is read from the surface's own table at
    // the same index.
    ASSERT_EQ(surface_->GetValueAt(5, text, kLongText), 0);
    EXPECT_EQ(text, u"five");
    ASSERT_EQ(surface_->GetValueAt(0, text, kLongText), 0);
    EXPECT_NE(text, u"five") << "entry 0 keeps its own text";
}
