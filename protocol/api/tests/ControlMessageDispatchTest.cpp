// How assigned controls send to their peers (which sends pass under the
// control-send lock, what the two-way senders answer) and how a received
// record or call finds the primitive it names: by exact id, only of the
// kind it needs, with the knob settings, the notification, the backdoor
// commands, the kind slots and the syncs.
#include <gtest/gtest.h>

#include <functional>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/ControlMessageFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

using DOF_RAZEV_Types::BackdoorReplyData;
using DOF_RAZEV_Types::BackdoorSendData;
using DOF_RAZEV_Types::ControlSendDataW_WN;

namespace {

class ControlMessageDispatchTest : public QLSTest {
protected:
    // A processor control and a surface control of the kind, paired.
    void Pair(tCTL type)
    {
        processorControl_ = &sides_.ProcessorControl(type);
        surfaceControl_ = &sides_.SurfaceControl(type);
        sides_.Pair(*processorControl_, *surfaceControl_);
    }
    ImplKyControl& Processor() { return processorControl_->Implementation(); }
    ImplKyControl& Surface() { return surfaceControl_->Implementation(); }
    static ImplKyPrimitiveControl& PrimitiveOf(KyControlLegacy& control, uint32_t id)
    {
        KyPrimitiveControlLegacy* primitive = nullptr;
        EXPECT_EQ(control.GetPrimitive(id, primitive), 0);
        return primitive->Implementation();
    }
    template <class Kind>
    static Kind& KindOf(KyControlLegacy& control, uint32_t id)
    {
        return dynamic_cast<Kind&>(PrimitiveOf(control, id));
    }
    static uint16_t IndexOf(ImplKyPrimitiveControl& primitive)
    {
        uint16_t index = 0xFFFF;
        primitive.GetCurrentIndex(index);
        return index;
    }
    static ControlSendDataW_WN Record(int32_t kind, int32_t primitiveId, int32_t w3 = 0)
    {
        ControlSendDataW_WN record;
        record.ints[0] = kind;
        record.ints[2] = primitiveId;
        record.ints[3] = w3;
        return record;
    }

    ControlMessageSides sides_;
    KyControlLegacy* processorControl_ = nullptr;
    KyControlLegacy* surfaceControl_ = nullptr;
    // These tests follow the direct sends of each change.
    BatchingSetting directSends_{false};
};

}  // namespace

TEST_F(ControlMessageDispatchTest, FirstFormAndOneWaySendsPassUnderTheSendLockToEveryPeer)
{
    Pair(kCTL_Slider);
    KyControlLegacy& secondSurface = sides_.SurfaceControl();
    sides_.Peer(*processorControl_, secondSurface);
    BackdoorReplyData reply;
    DOF_RAZEV_Types::OneControlAssignmentDataW snapshot;
    DOF_RAZEV_Types::OneControlAssignmentReplyW snapshotReply;
    struct Case {
        const char* method;
        bool locked;
        std::function<void(ImplKyControl&)> send;
    };
    const Case cases[] = {
        {"Send72", true,
         [](ImplKyControl& c) {
             ControlSendDataW_WN record = Record(99, 0);
             c.SendMessage(record, false);
         }},
        {"Send73", false,
         [](ImplKyControl& c) {
             ControlSendDataW_WN record = Record(99, 0);
             c.SendMessage(record, true);
         }},
        {"GraphDrawCurve", true,
         [](ImplKyControl& c) {
             c.SendGraphDrawCurve(0, {{0.5F, 0.5F}});
         }},
        {"KnobSettings", true, [](ImplKyControl& c) { c.SendKnobSpecialSettings(0, 1, 2); }},
        {"Wheel", true, [](ImplKyControl& c) { c.SendWheelEvent(0, 3, 0.5F); }},
        {"Trackball", true, [](ImplKyControl& c) { c.SendTrackballEvent(0, 1, 2, 0.5F); }},
        {"OneWayBackdoor", true, [](ImplKyControl& c) { c.SendOneWayBackdoorCommand(9, {}); }},
        {"TwoWayBackdoor", false, [&](ImplKyControl& c) { c.SendTwoWayBackdoorCommand(9, {}, reply); }},
        {"RefreshOnePrimitive", false,
         [&](ImplKyControl& c) { c.RefreshOnePrimitiveOnPeers(5, snapshot, snapshotReply); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        sides_.node.seen.clear();
        c.send(Processor());
        ASSERT_EQ(sides_.node.seen.size(), 2u) << "one call per peer";
        for (const ControlCallSeen& call : sides_.node.seen) {
            EXPECT_EQ(call.method, c.method);
            EXPECT_EQ(call.underSendLock, c.locked);
        }
        EXPECT_FALSE(ControlMessageNode::SendLockHeldHere()) << "released after the pass";
    }
}

TEST_F(ControlMessageDispatchTest, NothingIsSentWithoutPeersOrWithoutANode)
{
    Pair(kCTL_Slider);
    KyControlLegacy& lonely = sides_.SurfaceControl();
    BackdoorReplyData reply;
    EXPECT_EQ(lonely.Implementation().SendTwoWayBackdoorCommand(2, {}, reply), 0);

    KyControlLegacy unheld(kCTL_Slider, u"not held");
    sides_.Peer(unheld, *surfaceControl_);
    unheld.Implementation().SendControlEvent(kEVT_Refreshed, 0, 0);
    EXPECT_EQ(unheld.Implementation().SendTwoWayBackdoorCommand(2, {}, reply), 0);
    EXPECT_TRUE(sides_.node.seen.empty());
}

TEST_F(ControlMessageDispatchTest, TwoWayCommandTwoReachesTheSurfaceAndAnswersForTheLastPeer)
{
    Pair(kCTL_Slider);
    KyControlLegacy& otherProcessorControl = sides_.ProcessorControl();
    BackdoorSendData freeze;
    freeze.values = {ImplKyProcessor::kBackdoorSurfaceCommand, ImplKyProcessor::kBackdoorFreezeCode, 0, 0};
    BackdoorReplyData reply;

    // The last peer has no surface to hand the command to.
    sides_.Peer(*surfaceControl_, otherProcessorControl);
    EXPECT_EQ(Processor().SendTwoWayBackdoorCommand(2, freeze, reply), 0);
    EXPECT_TRUE(sides_.surface.Implementation().IsFrozen());
    EXPECT_EQ(Surface().SendTwoWayBackdoorCommand(2, freeze, reply), KyStatus::kNotInThisState);

    KyControlLegacy& last = sides_.SurfaceControl();
    sides_.Peer(*surfaceControl_, last);
    EXPECT_EQ(Surface().SendTwoWayBackdoorCommand(2, freeze, reply), 0);
}

TEST_F(ControlMessageDispatchTest, BackdoorSeventeenResetsThePrimitive)
{
    Pair(kCTL_Slider);
    ImplKyPrimitiveControl& processorSlider = PrimitiveOf(*processorControl_, 0);
    ImplKyPrimitiveControl& surfaceSlider = PrimitiveOf(*surfaceControl_, 0);
    ASSERT_EQ(surfaceSlider.Initialize(0, 10), 0);
    surfaceSlider.SetCurrentIndexLocally(6);
    ASSERT_EQ(IndexOf(surfaceSlider), 6);

    BackdoorSendData other;
    other.values = {ImplKyPrimitiveControl::kResetCommand, 3, 0, 0};
    BackdoorReplyData reply;
    EXPECT_EQ(Processor().SendTwoWayBackdoorCommand(ImplKyPrimitiveControl::kResetCommand, other, reply), 0)
        << "no primitive 3: still 0";
    EXPECT_EQ(IndexOf(surfaceSlider), 6);

    // The processor primitive's reset announces itself with command 17.
    sides_.node.seen.clear();
    processorSlider.Reset();
    EXPECT_EQ(sides_.node.Count("TwoWayBackdoor"), 1);
    EXPECT_EQ(IndexOf(surfaceSlider), 0);
}

TEST_F(ControlMessageDispatchTest, OneWayCommandFiveWithFirstWordFiveRaisesEvent56)
{
    Pair(kCTL_Slider);
    struct Case {
        int32_t command;
        int32_t firstWord;
        bool raised;
    };
    const Case cases[] = {{5, 5, true}, {5, 4, false}, {6, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command * 10 + c.firstWord);
        sides_.events.clear();
        BackdoorSendData data;
        data.values = {c.firstWord, 11, 12, 13};
        Processor().SendOneWayBackdoorCommand(c.command, data);
        Surface().SendOneWayBackdoorCommand(c.command, data);
        if (!c.raised) {
            EXPECT_TRUE(sides_.events.empty());
            continue;
        }
        // The surface control raises it on the surface, the processor
        // control (no surface) on the processor.
        ASSERT_EQ(sides_.events.size(), 2u);
        EXPECT_EQ(sides_.events[0].callback, "surf control");
        EXPECT_EQ(sides_.events[1].callback, "proc control");
        for (const ClientEventSeen& raised : sides_.events) {
            EXPECT_EQ(raised.event, kEVT_OneWayBackdoorCommand5);
            EXPECT_EQ(raised.dataKind, ImplKyControl::kDataBackdoor);
            ASSERT_TRUE(raised.backdoor.has_value());
            EXPECT_EQ(raised.backdoor->values, (std::array<int32_t, 3>{11, 12, 13}));
            EXPECT_TRUE(raised.backdoor->texts[5].empty());
        }
    }
}

TEST_F(ControlMessageDispatchTest, ARecordReachesOnlyThePrimitiveOfItsExactId)
{
    Pair(kCTL_Knob);
    ImplKyPrimitiveControl& knob = PrimitiveOf(*surfaceControl_, 0);
    ASSERT_EQ(knob.Initialize(0, 10), 0);
    struct Case {
        int32_t kind;
        int32_t primitiveId;
        uint16_t index;  // the knob's index afterwards
    };
    const Case cases[] = {
        {0, 9, 0},    // no primitive 9
        {0, 256, 0},  // ids are compared whole
        {0, -256, 0}, {6, 0, 0},  {9, 0, 0},  {17, 0, 0}, {20, 0, 0},
        {21, 0, 0},   {22, 0, 0}, {99, 0, 0}, {0, 0, 4},  // this one arrives
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 1000 + c.primitiveId);
        ControlSendDataW_WN record = Record(c.kind, c.primitiveId, 4);
        Processor().SendMessage(record, true);
        EXPECT_EQ(IndexOf(knob), c.index);
    }
}

TEST_F(ControlMessageDispatchTest, AKindMessageReachesOnlyAPrimitiveOfThatKind)
{
    Pair(kCTL_Knob);
    auto& knob = KindOf<ImplKyPrimitiveKnob>(*surfaceControl_, 0);
    ASSERT_EQ(knob.Initialize(0, 11), 0);
    ASSERT_EQ(PrimitiveOf(*surfaceControl_, 1).Initialize(0, 11), 0);

    ControlSendDataW_WN toDisplay = Record(12, 1, 0);
    toDisplay.ints[4] = 3;
    Processor().SendMessage(toDisplay, true);
    ControlSendDataW_WN graphToKnob = Record(8, 0, 1);
    Processor().SendMessage(graphToKnob, true);
    int32_t ring = -1;
    knob.GetPositionRingIndex(ring);
    EXPECT_EQ(ring, 0);
    EXPECT_TRUE(sides_.Events("surf primitive").empty());

    ControlSendDataW_WN toKnob = Record(12, 0, 0);
    toKnob.ints[4] = 40;
    Processor().SendMessage(toKnob, true);
    knob.GetPositionRingIndex(ring);
    EXPECT_EQ(ring, 10) << "limited to the table";
}

TEST_F(ControlMessageDispatchTest, KnobSettingsSetModeAndRingAndMarkTheChange)
{
    Pair(kCTL_Knob);
    auto& knob = KindOf<ImplKyPrimitiveKnob>(*surfaceControl_, 0);
    ASSERT_EQ(knob.Initialize(0, 11), 0);
    struct Case {
        int32_t mark;
        int32_t first;   // the event raised first
        int32_t second;  // and then
        int32_t attribute;
    };
    const Case cases[] = {{1, kEVT_AttributeChange, kEVT_PRIM_PositionRingIndexChange, 1},
                          {0, kEVT_PRIM_PositionRingIndexChange, kEVT_AttributeChange, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        sides_.events.clear();
        ControlSendDataW_WN settings = Record(16, 0);
        settings.ints[4] = 1;
        settings.ints[5] = 4 + c.mark;
        settings.ints[6] = c.mark;
        Surface().Send(settings);

        int32_t mode = 0;
        int32_t ring = 0;
        int32_t attribute = -1;
        knob.GetPositionRingMode(mode);
        knob.GetPositionRingIndex(ring);
        knob.Attributes().GetAttribute(63, attribute);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(ring, 4 + c.mark);
        EXPECT_EQ(attribute, c.attribute);
        const auto raised = sides_.Events("surf primitive");
        ASSERT_EQ(raised.size(), 2u);
        EXPECT_EQ(raised[0].event, c.first);
        EXPECT_EQ(raised[1].event, c.second);
    }
}

TEST_F(ControlMessageDispatchTest, ANotificationRaisesEvent57WithItsThreeIntegers)
{
    Pair(kCTL_Slider);
    ControlSendDataW_WN record = Record(23, 0);
    record.ints[4] = 7;
    record.ints[5] = 8;
    record.ints[6] = 9;
    Processor().SendMessage(record, true);
    const auto raised = sides_.Events("surf primitive");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].event, kEVT_PrimitiveNotification);
    ASSERT_TRUE(raised[0].notification.has_value());
    EXPECT_EQ(raised[0].notification->values[0], 7);
    EXPECT_EQ(raised[0].notification->values[1], 8);
    EXPECT_EQ(raised[0].notification->values[2], 9);
}

TEST_F(ControlMessageDispatchTest, CurvesAndKnobSettingsReachTheSurfaceKinds)
{
    Pair(kCTL_Graph);
    auto& graph = KindOf<ImplKyPrimitiveGraph>(*processorControl_, 0);
    auto& surfaceGraph = KindOf<ImplKyPrimitiveGraph>(*surfaceControl_, 0);
    // The processor graph's table (the library's two entries) reaches the
    // surface graph as a snapshot.
    ASSERT_TRUE(graph.IsInitializedByProcessorModeler());
    uint16_t size = 0;
    ASSERT_EQ(surfaceGraph.GetValueTableSize(size), 0);
    const std::vector<tPoint> curve{{0.1F, 0.2F}, {0.3F, 0.4F}};
    ASSERT_EQ(graph.DrawCurve(curve), 0);
    std::vector<tPoint> received;
    surfaceGraph.GetCurve(received);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_FLOAT_EQ(received[1].y, 0.4F);

    KyControlLegacy& processorKnobs = sides_.ProcessorControl(kCTL_Knob);
    KyControlLegacy& surfaceKnobs = sides_.SurfaceControl(kCTL_Knob);
    sides_.Pair(processorKnobs, surfaceKnobs);
    ASSERT_EQ(KindOf<ImplKyPrimitiveKnob>(processorKnobs, 0).SetNumberOfRotations(3), 0);
    int32_t rotations = 0;
    KindOf<ImplKyPrimitiveKnob>(surfaceKnobs, 0).GetNumberOfRotations(rotations);
    EXPECT_EQ(rotations, 3);
}

TEST_F(ControlMessageDispatchTest, InitialStatesAreResentByTheFirstGraphOnly)
{
    Pair(kCTL_Graph);
    for (uint32_t id : {0u, 1u}) {
        auto& graph = KindOf<ImplKyPrimitiveGraph>(*processorControl_, id);
        ASSERT_TRUE(graph.IsInitializedByProcessorModeler()) << "the library sets up a graph's table";
        ASSERT_EQ(graph.DrawPoint({0.25F, 0.75F}), 0);
        ASSERT_EQ(graph.DrawCurve({{0.5F, 0.5F}}), 0);
    }
    sides_.node.seen.clear();
    Processor().SendInitialCurveAndPointStates();
    EXPECT_EQ(sides_.node.Count("GraphDrawCurve"), 1);
    int32_t points = 0;
    for (const ControlCallSeen& call : sides_.node.seen) {
        if (call.Kind() == 8) {
            ++points;
            EXPECT_EQ(call.record.ints[2], 0) << "from the graph with id 0";
        }
    }
    EXPECT_EQ(points, 1);
}

TEST_F(ControlMessageDispatchTest, WheelAndTrackballMotionReachTheProcessorKinds)
{
    KyControlLegacy& processorWheel = sides_.ProcessorControl(kCTL_Wheel);
    KyControlLegacy& surfaceWheel = sides_.SurfaceControl(kCTL_Wheel);
    sides_.Pair(processorWheel, surfaceWheel);
    sides_.AddPrimitive<KyPrimitiveWheelLegacy>(processorWheel, 0);
    auto& wheel = sides_.AddPrimitive<KyPrimitiveWheelLegacy>(surfaceWheel, 0);
    KyControlLegacy& processorBall = sides_.ProcessorControl(kCTL_Trackball);
    KyControlLegacy& surfaceBall = sides_.SurfaceControl(kCTL_Trackball);
    sides_.Pair(processorBall, surfaceBall);
    sides_.AddPrimitive<KyPrimitiveTrackballLegacy>(processorBall, 0);
    auto& ball = sides_.AddPrimitive<KyPrimitiveTrackballLegacy>(surfaceBall, 0);

    wheel.Kind().WheelMoved(-7, 0.5F, true);
    ball.Kind().TrackballMoved(1, -1, 0.5F);
    EXPECT_EQ(sides_.node.Count("Wheel"), 1);
    EXPECT_EQ(sides_.node.Count("Trackball"), 1);
    const auto raised = sides_.Events("proc primitive");
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].event, kEVT_PRIM_StateChange);
    EXPECT_EQ(raised[1].event, kEVT_PRIM_StateChange);
    EXPECT_TRUE(sides_.Events("surf primitive").empty());
}

TEST_F(ControlMessageDispatchTest, SyncsResendTheIndexesOfTheReadyPrimitives)
{
    Pair(kCTL_Knob);
    ImplKyPrimitiveControl& knob = PrimitiveOf(*processorControl_, 0);
    ImplKyPrimitiveControl& topSwitch = PrimitiveOf(*processorControl_, 3);
    ASSERT_EQ(knob.Initialize(0, 10), 0);
    ASSERT_EQ(topSwitch.Initialize(0, 2), 0);
    knob.SetCurrentIndexLocally(3);
    topSwitch.SetCurrentIndexLocally(1);

    auto sentIndexes = [this] {
        std::vector<int32_t> ids;
        for (const ControlCallSeen& call : sides_.node.seen)
            if (call.Kind() == 0)
                ids.push_back(call.record.ints[2]);
        return ids;
    };
    sides_.node.seen.clear();
    Processor().SyncControl();
    // The automation status (5) and the function LED (6) have their own
    // tables from their construction; the others are not ready.
    EXPECT_EQ(sentIndexes(), (std::vector<int32_t>{0, 3, 5, 6}));
    EXPECT_EQ(IndexOf(PrimitiveOf(*surfaceControl_, 0)), 3);

    sides_.node.seen.clear();
    Processor().SyncPrimitiveControl(3);
    EXPECT_EQ(sentIndexes(), (std::vector<int32_t>{3}));
}

TEST_F(ControlMessageDispatchTest, ARefreshedSnapshotIsAppliedAndMarksThePrimitiveAssigned)
{
    Pair(kCTL_Slider);
    ImplKyPrimitiveControl& slider = PrimitiveOf(*processorControl_, 0);
    ImplKyPrimitiveControl& mirror = PrimitiveOf(*surfaceControl_, 0);
    ASSERT_EQ(Surface().FindPrimitiveEntry(0)->assigned, 0);

    // Initializing the processor's table refreshes its peers.
    ASSERT_EQ(slider.Initialize(0, 12), 0);
    EXPECT_EQ(sides_.node.Count("RefreshOnePrimitive"), 1);
    uint16_t size = 0;
    EXPECT_EQ(mirror.GetValueTableSize(size), 0);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(Surface().FindPrimitiveEntry(0)->assigned, 1);

    ASSERT_EQ(slider.SetCurrentIndex(5, 0), 0);
    EXPECT_EQ(IndexOf(mirror), 5);
}

TEST_F(ControlMessageDispatchTest, APrimitiveAttributeChangeReachesThePeerPrimitive)
{
    Pair(kCTL_Slider);
    ImplKyPrimitiveControl& slider = PrimitiveOf(*processorControl_, 0);
    ASSERT_EQ(slider.Initialize(0, 4), 0);
    sides_.node.seen.clear();
    slider.Attributes().SetAttribute2(70, 6, true);
    ASSERT_EQ(sides_.node.seen.size(), 1u);
    EXPECT_EQ(sides_.node.seen[0].Kind(), 3);
    EXPECT_EQ(sides_.node.seen[0].record.ints[3], 5) << "a primitive's attribute";

    int32_t stored = 0;
    EXPECT_EQ(PrimitiveOf(*surfaceControl_, 0).Attributes().GetAttribute(70, stored), 0);
    EXPECT_EQ(stored, 6);
    const auto raised = sides_.Events("surf primitive");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].event, kEVT_AttributeChange);
    EXPECT_TRUE(sides_.Events("surf control").empty()) << "not taken for the control's own attribute";
}
