// Kind messages and motions crossing the node's local path: a processor
// control and a surface control of one node, recorded as each other's
// peers, each holding a primitive of the kind under test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/tests/ControlImplFixtures.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

namespace {

// Joins a processor control and a surface control on one node and lets real messages pass between
// them, where the other kind tests only record or imitate them. SetUp registers a callback on each
// side that files events in that side's list, and MakeControls then creates the controls and makes
// them peers. A test acts on one side and reads state and events on the other. Table setup may
// raise events of its own, so tests clear the surface list before the step they check.
struct SeenPrimitiveEvent {
    int32_t event = 0;
    uint16_t index = 0;
    int32_t dataKind = 0;
    std::vector<uint8_t> payload;
};

class PrimitiveKindRoundTripTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        sides_ = std::make_unique<ControlSides>();
        sides_->processor.RegisterOnPrimitiveCallback(
            [this](const KyPrimitiveEvent& event) { processorEvents_.push_back(Seen(event)); });
        sides_->surface.RegisterOnPrimitiveCallback(
            [this](const KyPrimitiveEvent& event) { surfaceEvents_.push_back(Seen(event)); });
    }
    void TearDown() override
    {
        // The controls go before the sides that made them, and the base class is torn down last.
        processorControl_.reset();
        surfaceControl_.reset();
        sides_.reset();
        QLSTest::TearDown();
    }

    // A control of the kind on each side, each the other's peer.
    void MakeControls(tCTL type)
    {
        // Both controls have to exist before either can be named as a peer, and peering works one
        // way, so it is done once in each direction.
        processorControl_ = sides_->ProcessorControl(type);
        surfaceControl_ = sides_->SurfaceControl(type);
        sides_->Peer(*processorControl_, *surfaceControl_);
        sides_->Peer(*surfaceControl_, *processorControl_);
    }

    template <class Kind>
    Kind& PrimitiveOf(KyControlLegacy& control, uint32_t id)
    {
        KyPrimitiveControlLegacy* primitive = nullptr;
        EXPECT_EQ(control.GetPrimitive(id, primitive), 0);
        // Goes from the client object to its implementation; the cast confirms that the control
        // really holds a primitive of the expected kind.
        auto* kind = primitive != nullptr ? dynamic_cast<Kind*>(&primitive->Implementation()) : nullptr;
        EXPECT_NE(kind, nullptr);
        return *kind;
    }

    // Copies the payload bytes during the callback, so the record doesn't depend on the event's
    // data pointer later on.
    static SeenPrimitiveEvent Seen(const KyPrimitiveEvent& event)
    {
        SeenPrimitiveEvent seen{event.event, event.index, event.data.kind, {}};
        // Only graph and wheel payloads are kept. Any other kind gets size 0 and an empty payload,
        // so a new kind needs its own branch here before PayloadOf can read it.
        const size_t size = event.data.kind == kPrimPayloadGraphChange   ? sizeof(KyGraphChange)
                            : event.data.kind == kPrimPayloadWheelMotion ? sizeof(KyWheelMotion)
                                                                         : 0;
        if (size != 0) {
            seen.payload.resize(size);
            std::memcpy(seen.payload.data(), event.data.data, size);
        }
        return seen;
    }
    template <class Payload>
    static Payload PayloadOf(const SeenPrimitiveEvent& seen)
    {
        // Zeroed first and filled with at most the bytes available, so a short payload fails the
        // size check above the copy without reading past its end.
        Payload payload{};
        EXPECT_EQ(seen.payload.size(), sizeof payload);
        std::memcpy(&payload, seen.payload.data(), std::min(seen.payload.size(), sizeof payload));
        return payload;
    }

    // Declared before the controls, so it is also destroyed after them.
    std::unique_ptr<ControlSides> sides_;
    std::unique_ptr<KyControlLegacy> processorControl_;
    std::unique_ptr<KyControlLegacy> surfaceControl_;
    std::vector<SeenPrimitiveEvent> processorEvents_;
    std::vector<SeenPrimitiveEvent> surfaceEvents_;
    // These tests follow the direct sends of each change.
    BatchingSetting directSends_{false};
};

}  // namespace

TEST_F(PrimitiveKindRoundTripTest, RingIndexBeyondTheTableArrivesAsTheLastEntry)
{
    MakeControls(kCTL_Knob);
    auto& processorKnob = PrimitiveOf<ImplKyPrimitiveKnob>(*processorControl_, 0);
    auto& surfaceKnob = PrimitiveOf<ImplKyPrimitiveKnob>(*surfaceControl_, 0);
    // Only the processor's knob is initialised; the surface's table comes from the snapshot this
    // sends.
    ASSERT_EQ(processorKnob.Initialize(kTYP_Integer, 11), 0);
    ASSERT_TRUE(surfaceKnob.IsInitializedByProcessorModeler()) << "the processor's snapshot sets it up";
    surfaceEvents_.clear();

    // The processor accepts 40 with result 0 although the table ends at 10; the limit shows in
    // what the surface stores and reports.
    ASSERT_EQ(processorKnob.SetPositionRingIndex(40), 0);
    int32_t index = 0;
    surfaceKnob.GetPositionRingIndex(index);
    EXPECT_EQ(index, 10);
    ASSERT_EQ(surfaceEvents_.size(), 1u);
    EXPECT_EQ(surfaceEvents_[0].event, kEVT_PRIM_PositionRingIndexChange);
    EXPECT_EQ(surfaceEvents_[0].index, 10);
    EXPECT_TRUE(processorEvents_.empty());
}

TEST_F(PrimitiveKindRoundTripTest, DrawnPointAndCurveReachTheSurfaceGraph)
{
    MakeControls(kCTL_Graph);
    auto& processorGraph = PrimitiveOf<ImplKyPrimitiveGraph>(*processorControl_, 0);
    auto& surfaceGraph = PrimitiveOf<ImplKyPrimitiveGraph>(*surfaceControl_, 0);
    ASSERT_TRUE(processorGraph.IsInitializedByProcessorModeler()) << "the library sets up a graph's table";
    ASSERT_TRUE(surfaceGraph.IsInitializedByProcessorModeler()) << "the processor's snapshot sets it up";
    surfaceEvents_.clear();

    ASSERT_EQ(processorGraph.DrawPoint({0.25F, 0.5F}), 0);
    // The curve crosses by the node's draw-curve call and the point by a control message, yet
    // their events must arrive in the order of drawing.
    const std::vector<tPoint> curve{{0.0F, 0.0F}, {1.0F, 1.0F}};
    ASSERT_EQ(processorGraph.DrawCurve(curve), 0);
    tPoint point;
    surfaceGraph.GetPoint(point);
    EXPECT_EQ(point, (tPoint{0.25F, 0.5F}));
    std::vector<tPoint> received;
    surfaceGraph.GetCurve(received);
    EXPECT_EQ(received, curve);
    ASSERT_EQ(surfaceEvents_.size(), 2u);
    EXPECT_EQ(surfaceEvents_[0].dataKind, kPrimPayloadGraphChange);
    EXPECT_EQ(PayloadOf<KyGraphChange>(surfaceEvents_[0]).subKind, kGraphChangeDrawPoint);
    EXPECT_EQ(PayloadOf<KyGraphChange>(surfaceEvents_[1]).subKind, kGraphChangeDrawCurve);
}

TEST_F(PrimitiveKindRoundTripTest, WheelTicksGoToTheSurfaceAndMotionComesBack)
{
    MakeControls(kCTL_Wheel);
    KyPrimitiveWheelLegacy processorWheel;
    KyPrimitiveWheelLegacy surfaceWheel;
    // Both sides use the same id, since messages name their primitive by it.
    processorWheel.SetId(3);
    surfaceWheel.SetId(3);
    processorControl_->AddPrimitiveControl(processorWheel);
    surfaceControl_->AddPrimitiveControl(surfaceWheel);
    // Done after both primitives are in their controls, so the snapshot finds its counterpart, and
    // before the ticks are set, which would otherwise return 7.
    ASSERT_EQ(processorWheel.Kind().Initialize(kTYP_Integer, 2), 0);

    ASSERT_EQ(processorWheel.Kind().SetNumTicksPerRevolution(512), 0);
    EXPECT_EQ(surfaceWheel.Kind().GetNumTicksPerRevolution(), 512u);
    EXPECT_EQ(surfaceWheel.Kind().GetNumTicksPerCoarseTick(), 5u);

    // Changes the divisor on the processor only. The percent is worked out there, so -7 ticks give
    // -7; with 512 still in place it would be -700 / 512, cut to -1.
    processorWheel.Kind().StoreNumTicksPerRevolution(100);
    ASSERT_EQ(surfaceWheel.Kind().WheelMoved(-7, 0.5F, true), 0);
    ASSERT_EQ(processorEvents_.size(), 1u);
    EXPECT_EQ(processorEvents_[0].event, kEVT_PRIM_StateChange);
    const KyWheelMotion motion = PayloadOf<KyWheelMotion>(processorEvents_[0]);
    EXPECT_EQ(motion.ticks, -7);
    EXPECT_EQ(motion.percent, -7);
    EXPECT_EQ(motion.value, 0.5F);
    EXPECT_TRUE(surfaceEvents_.empty());

    // The controls go before the primitives they hold.
    processorControl_.reset();
    surfaceControl_.reset();
}
