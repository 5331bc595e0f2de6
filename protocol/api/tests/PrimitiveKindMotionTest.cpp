// The wheel and trackball primitives: ticks per revolution sent to the
// surfaces and received from the processor side, motions sent by the
// surface side, and the percent and coarse ticks the processor side makes
// of a received motion.
#include <gtest/gtest.h>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/PrimitiveKindFixtures.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

namespace {

// Follows wheel and trackball motion from both ends: on the surface side it goes out through the
// node's calls, and on the processor side it becomes an event with a percent and, for the wheel, a
// count of coarse ticks. Received builds a record as a peer would deliver it, with its kind word
// set, ready for OnWheelMessage. Ticks per revolution, whether received or set locally, are the
// divisor of the percent, so tests set them before moving. Some tests also pass recorded messages
// to a second primitive to join the sending and receiving halves.
DOF_RAZEV_Types::ControlSendDataW_WN Received(KyKindMessage message, int32_t first, int32_t second = 0)
{
    DOF_RAZEV_Types::ControlSendDataW_WN record = KyMakeKindMessage(message, first, second);
    record.ints[0] = KyKindMessageKindOf(message);
    return record;
}

using WheelBench = KindBench<KyPrimitiveWheelLegacy>;
using TrackballBench = KindBench<KyPrimitiveTrackballLegacy>;

class PrimitiveKindMotionTest : public QLSTest {
protected:
    // These tests follow the direct sends of each change.
    BatchingSetting directSends_{false};
};

}  // namespace

TEST_F(PrimitiveKindMotionTest, ReceivedTicksPerRevolutionChooseTheCoarseTick)
{
    struct Case {
        KyKindMessage message;
        int32_t ticks;
        int32_t coarse;
        uint32_t expected;
    };
    // Plain ticks choose the coarse tick themselves: 512 gives 5, 658 gives 6, and 100 and 513
    // give 1, with the 9 sent along ignored. Details bring their own coarse tick, so 512 gets no
    // special treatment there and a 0 is raised to 1.
    const Case cases[] = {
        {KyKindMessage::kWheelTicks, 512, 0, 5},   {KyKindMessage::kWheelTicks, 658, 0, 6},
        {KyKindMessage::kWheelTicks, 100, 0, 1},   {KyKindMessage::kWheelTicks, 513, 9, 1},
        {KyKindMessage::kWheelDetails, 400, 8, 8}, {KyKindMessage::kWheelDetails, 512, 0, 1},
    };
    for (const Case& c : cases) {
        // A new wheel for each case keeps the coarse tick of one case from showing up in the next.
        KyPrimitiveWheelLegacy wheel;
        EXPECT_EQ(wheel.Kind().OnWheelMessage(Received(c.message, c.ticks, c.coarse)), 0);
        EXPECT_EQ(wheel.Kind().GetNumTicksPerRevolution(), uint32_t(c.ticks));
        EXPECT_EQ(wheel.Kind().GetNumTicksPerCoarseTick(), c.expected) << c.ticks << " / " << c.coarse;
    }
}

TEST_F(PrimitiveKindMotionTest, WheelMotionBecomesPercentAndCoarseTicksOnTheProcessor)
{
    WheelBench bench(BenchSide::kProcessor);
    ImplKyPrimitiveWheel& wheel = bench.Kind();
    ASSERT_EQ(wheel.OnWheelMoved(-7, 0.25F), 0);
    ASSERT_EQ(bench.events.size(), 1u);
    const CaughtPrimitiveEvent& event = bench.events[0];
    EXPECT_EQ(event.event, kEVT_PRIM_StateChange);
    EXPECT_EQ(event.dataKind, kPrimPayloadWheelMotion);
    // 100 ticks per revolution is what a wheel starts with, so -7 ticks make exactly -7 percent.
    EXPECT_EQ(event.wheel.ticksPerRevolution, 100u);
    EXPECT_EQ(event.wheel.ticks, -7);
    EXPECT_EQ(event.wheel.value, 0.25F);
    EXPECT_EQ(event.wheel.percent, -7);

    // 512 ticks per revolution: five ticks make a coarse tick; the whole
    // coarse ticks are given up after each motion, the fraction stays.
    wheel.OnWheelMessage(Received(KyKindMessage::kWheelTicks, 512));
    // Starts at -1 so that the expected 0 must really have been written.
    int32_t coarse = -1;
    // 3 / 5 = 0.6, which is no whole coarse tick yet.
    wheel.OnWheelMoved(3, 0.0F);
    wheel.GetCoarseTicksMoved(coarse);
    EXPECT_EQ(coarse, 0);
    // 0.6 + 0.6 = 1.2: one whole tick is reported and 0.2 is carried into the next motion.
    wheel.OnWheelMoved(3, 0.0F);
    wheel.GetCoarseTicksMoved(coarse);
    EXPECT_EQ(coarse, 1);
    wheel.OnWheelMoved(-9, 0.0F);
    wheel.GetCoarseTicksMoved(coarse);
    EXPECT_EQ(coarse, -1) << "0.2 - 1.8 = -1.6, toward zero";
    // -1.76 is cut toward zero to -1. The trackball rounds its percent instead, so the two rules
    // must not be merged.
    EXPECT_EQ(bench.events.back().wheel.percent, -1) << "-900 / 512";
}

TEST_F(PrimitiveKindMotionTest, WheelWithoutTicksPerRevolutionReportsNoPercent)
{
    WheelBench bench(BenchSide::kProcessor);
    // Zero is accepted as a value, so the percent has to be settled without dividing by it.
    bench.Kind().OnWheelMessage(Received(KyKindMessage::kWheelTicks, 0));
    bench.Kind().OnWheelMoved(INT32_MAX, 0.0F);
    ASSERT_EQ(bench.events.size(), 1u);
    EXPECT_EQ(bench.events[0].wheel.percent, 0);

    // With one tick per revolution the percent is 100 times the ticks, which for INT32_MAX goes
    // far beyond 32 bits, so it has to be limited instead of wrapping round.
    bench.Kind().OnWheelMessage(Received(KyKindMessage::kWheelTicks, 1));
    bench.Kind().OnWheelMoved(INT32_MAX, 0.0F);
    EXPECT_EQ(bench.events.back().wheel.percent, INT32_MAX) << "the percent stops at the end of its range";
}

TEST_F(PrimitiveKindMotionTest, MotionReachesNoClientOnTheSurfaceSideOrWhileTheNodeIsFrozen)
{
    WheelBench surfaceSide(BenchSide::kSurface);
    surfaceSide.Kind().OnWheelMoved(5, 0.0F);
    EXPECT_TRUE(surfaceSide.events.empty());

    TrackballBench frozen(BenchSide::kProcessor);
    // It is the node that is frozen here, not the primitive.
    frozen.node.FreezeNode();
    frozen.Kind().OnTrackballMoved(5, 5, 0.0F);
    EXPECT_TRUE(frozen.events.empty());
    frozen.node.ThawNode();
    frozen.Kind().OnTrackballMoved(5, 5, 0.0F);
    // One event and not two: the motion made while frozen is dropped, not kept for the thaw.
    EXPECT_EQ(frozen.events.size(), 1u);
}

TEST_F(PrimitiveKindMotionTest, TrackballPercentRoundsHalfUp)
{
    struct Case {
        uint32_t ticksPerRevolution;
        int32_t x;
        int32_t y;
        int32_t xPercent;
        int32_t yPercent;
    };
    // Rounding adds a half and goes down: with 200 ticks, 1 is 0.5 and becomes 1, -1 is -0.5 and
    // becomes 0, -3 is -1.5 and becomes -1, and 3 is 1.5 and becomes 2. Zero ticks per revolution
    // give 0. In the last case the upper end is 2147483520, the largest float below 2^31, while
    // INT32_MIN is itself a float and is reached exactly.
    const Case cases[] = {
        {100, 1, -1, 1, -1},
        {200, 1, -1, 1, 0},
        {200, -3, 3, -1, 2},
        {0, 50, -50, 0, 0},
        {1, INT32_MAX, INT32_MIN, 2147483520, INT32_MIN},
    };
    for (const Case& c : cases) {
        TrackballBench bench(BenchSide::kProcessor);
        // Stores the divisor without needing a ready table, which SetNumTicksPerRevolution would
        // answer with 7.
        bench.Kind().StoreNumTicksPerRevolution(c.ticksPerRevolution);
        bench.Kind().OnTrackballMoved(c.x, c.y, 0.5F);
        ASSERT_EQ(bench.events.size(), 1u);
        const KyTrackballMotion& motion = bench.events[0].trackball;
        EXPECT_EQ(bench.events[0].dataKind, kPrimPayloadTrackballMotion);
        EXPECT_EQ(motion.ticksPerRevolution, c.ticksPerRevolution);
        EXPECT_EQ(motion.xTicks, c.x);
        EXPECT_EQ(motion.yTicks, c.y);
        EXPECT_EQ(motion.value, 0.5F);
        EXPECT_EQ(motion.xPercent, c.xPercent) << c.x << " of " << c.ticksPerRevolution;
        EXPECT_EQ(motion.yPercent, c.yPercent) << c.y << " of " << c.ticksPerRevolution;
    }
}

TEST_F(PrimitiveKindMotionTest, SurfaceMotionGoesToThePeersAtOnce)
{
    WheelBench wheel(BenchSide::kSurface);
    // No table was set up on this bench: motion, unlike ticks per revolution, doesn't wait for
    // one.
    EXPECT_EQ(wheel.Kind().WheelMoved(-3, 0.5F, true), 0);
    // Each bench has its own node, so the two sets of calls can't mix.
    TrackballBench trackball(BenchSide::kSurface);
    EXPECT_EQ(trackball.Kind().TrackballMoved(4, -2, 1.5F), 0);
    ASSERT_EQ(wheel.node.calls.size(), 1u);
    EXPECT_EQ(wheel.node.calls[0].method, "wheel");
    EXPECT_EQ(wheel.node.calls[0].primitiveId, int32_t(WheelBench::kPrimitiveId));
    EXPECT_EQ(wheel.node.calls[0].a, -3);
    EXPECT_EQ(wheel.node.calls[0].amount, 0.5F);
    ASSERT_EQ(trackball.node.calls.size(), 1u);
    EXPECT_EQ(trackball.node.calls[0].method, "trackball");
    EXPECT_EQ(trackball.node.calls[0].a, 4);
    EXPECT_EQ(trackball.node.calls[0].b, -2);
    EXPECT_EQ(trackball.node.calls[0].amount, 1.5F);

    // Without an owner control nothing is sent and nothing fails.
    KyPrimitiveWheelLegacy loose;
    EXPECT_EQ(loose.Kind().WheelMoved(1, 0.0F, true), 0);
}

TEST_F(PrimitiveKindMotionTest, TicksPerRevolutionAreSentOnlyWithAReadyTableAndUnfrozen)
{
    WheelBench bench(BenchSide::kProcessor);
    ImplKyPrimitiveWheel& wheel = bench.Kind();
    // A 7 here means not sent, not rejected: the new value is in force locally even so.
    EXPECT_EQ(wheel.SetNumTicksPerRevolution(512), 7) << "the table is not ready";
    EXPECT_EQ(wheel.GetNumTicksPerRevolution(), 512u) << "the value is stored all the same";
    EXPECT_TRUE(bench.node.messages.empty());

    // ReadyTable also empties the message list, so the three sends below are the only ones
    // counted.
    bench.ReadyTable(2);
    ASSERT_EQ(wheel.SetNumTicksPerRevolution(658), 0);
    ASSERT_EQ(wheel.SetSurfaceWheelDetails(400, 0), 0);
    ASSERT_EQ(wheel.SetUseSurfaceUpdateBatching(false), 0);
    const auto sent = bench.node.MessagesOfKind(KyKindMessageKind::kWheel);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].ints[2], int32_t(WheelBench::kPrimitiveId));
    EXPECT_EQ(KyReadKindMessage(sent[0]), KyKindMessage::kWheelTicks);
    EXPECT_EQ(sent[0].ints[4], 658);
    EXPECT_EQ(KyReadKindMessage(sent[1]), KyKindMessage::kWheelDetails);
    EXPECT_EQ(sent[1].ints[4], 400);
    EXPECT_EQ(sent[1].ints[5], 1) << "a coarse tick of 0 counts as 1";
    EXPECT_EQ(KyReadKindMessage(sent[2]), KyKindMessage::kWheelBatching);
    EXPECT_EQ(sent[2].ints[4], 0);
    KyPrimitiveWheelLegacy wheelReceiver;
    // Batching has to be on at the start, or the received 0 would prove nothing.
    ASSERT_TRUE(wheelReceiver.Kind().GetUseSurfaceUpdateBatching());
    wheelReceiver.Kind().OnWheelMessage(sent[2]);
    EXPECT_FALSE(wheelReceiver.Kind().GetUseSurfaceUpdateBatching());
    wheelReceiver.Kind().OnWheelMessage(sent[1]);
    EXPECT_EQ(wheelReceiver.Kind().GetNumTicksPerRevolution(), 400u);
    EXPECT_EQ(wheelReceiver.Kind().GetNumTicksPerCoarseTick(), 1u);

    // Without details support the details go as plain ticks.
    KyPrimitiveExtraState state;
    // The state is read first and written back whole, so that only s[1], the word for details
    // support, changes.
    wheel.GetExtraState(state);
    state.s[1] = 0;
    wheel.SetExtraState(state);
    wheel.SetSurfaceWheelDetails(300, 2);
    EXPECT_EQ(KyReadKindMessage(bench.node.messages.back()), KyKindMessage::kWheelTicks);

    bench.node.messages.clear();
    wheel.Freeze();
    // Emptied again because freezing may itself have been recorded.
    bench.node.messages.clear();
    EXPECT_EQ(wheel.SetNumTicksPerRevolution(100), 0);
    EXPECT_TRUE(bench.node.MessagesOfKind(KyKindMessageKind::kWheel).empty()) << "nothing is sent while frozen";

    TrackballBench ball(BenchSide::kProcessor);
    ball.ReadyTable(2);
    EXPECT_EQ(ball.Kind().SetNumTicksPerRevolution(360), 0);
    // The trackball's ticks travel under their own message kind but use the same value slot,
    // ints[4], as the wheel's.
    const auto ballSent = ball.node.MessagesOfKind(KyKindMessageKind::kTrackball);
    ASSERT_EQ(ballSent.size(), 1u);
    EXPECT_EQ(ballSent[0].ints[4], 360);
    KyPrimitiveTrackballLegacy receiver;
    receiver.Kind().OnTrackballMessage(ballSent[0]);
    EXPECT_EQ(receiver.Kind().GetNumTicksPerRevolution(), 360u);
}
