// The switch control: a switch in mode 1 to 3 drives its LED unless the
// override is set, on the processor side (the LED change goes on to the
// peers) and on the surface side (only here); the override and mode
// answers follow the switch primitive.
#include <gtest/gtest.h>

#include <thread>

#include "protocol/api/KyControlSwitchLegacy.h"
#include "protocol/api/tests/ControlKindsFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlSwitch.h"
#include "protocol/model/ImplKyPrimitiveSwitch.h"

namespace {

constexpr uint32_t kSwitch = KyControlSwitchLegacy::kSwitchPrimitiveId;
constexpr uint32_t kLed = KyControlSwitchLegacy::kLedPrimitiveId;

ImplKyPrimitiveSwitch& SwitchPrimitive(KyControlLegacy& control)
{
    return dynamic_cast<ImplKyPrimitiveSwitch&>(KindSides::Primitive(control, kSwitch));
}

ImplKyControlSwitch& SwitchControl(KyControlLegacy& control)
{
    return dynamic_cast<ImplKyControlSwitch&>(control.Implementation());
}

// The switch gets a two-entry integer table (off, on); the LED keeps the
// table it is made with (0 to 3).
void GiveTables(KyControlLegacy& control)
{
    ImplKyPrimitiveControl& primitive = KindSides::Primitive(control, kSwitch);
    ASSERT_EQ(primitive.Initialize(0, 2), 0);
    ASSERT_EQ(primitive.LoadValueTableInterpolated(0, 1), 0);
    uint16_t size = 0;
    ASSERT_EQ(KindSides::Primitive(control, kLed).GetValueTableSize(size), 0);
    ASSERT_GE(size, 2);
}

struct EdgeCase {
    const char* name;
    int32_t mode;
    bool override;
    uint16_t ledWhilePressed;
};

const EdgeCase kEdgeCases[] = {
    {"mode0", 0, false, 0}, {"mode1", 1, false, 1},          {"mode2", 2, false, 1},
    {"mode3", 3, false, 1}, {"mode1Overridden", 1, true, 0}, {"mode3Overridden", 3, true, 0},
};

// A switch on the processor and one on the surface, with their tables.
struct SwitchPair {
    SwitchPair()
    {
        GiveTables(onProcessor);
        GiveTables(onSurface);
    }
    // The pressing side's switch in the case's mode and override.
    void Prepare(KyControlLegacy& control, const EdgeCase& c)
    {
        ASSERT_EQ(SwitchPrimitive(control).SetSwitchMode(c.mode), 0);
        ASSERT_EQ(SwitchControl(control).SetLedOverride(c.override), 0);
    }

    KindSides sides;
    KyControlLegacy& onProcessor = sides.ProcessorControl(kCTL_Switch);
    KyControlLegacy& onSurface = sides.SurfaceControl(kCTL_Switch);
};

class ControlKindsSwitchEdges : public ::testing::TestWithParam<EdgeCase> {
protected:
    void SetUp() override { pair.sides.Pair(pair.onProcessor, pair.onSurface); }

    SwitchPair pair;
    KyControlLegacy& onProcessor = pair.onProcessor;
    KyControlLegacy& onSurface = pair.onSurface;
};

TEST_P(ControlKindsSwitchEdges, TheProcessorSidesSwitchDrivesItsLedAndTheLedGoesToThePeer)
{
    const EdgeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(pair.Prepare(onProcessor, c));

    ASSERT_EQ(KindSides::Primitive(onProcessor, kSwitch).SetCurrentIndex(1, 0), 0);
    EXPECT_EQ(KindSides::Index(onProcessor, kLed), c.ledWhilePressed);
    EXPECT_EQ(KindSides::Index(onSurface, kLed), c.ledWhilePressed);
    EXPECT_EQ(KindSides::Index(onSurface, kSwitch), 1);

    KindSides::Primitive(onProcessor, kSwitch).SetCurrentIndex(0, 0);
    EXPECT_EQ(KindSides::Index(onProcessor, kLed), 0);
    EXPECT_EQ(KindSides::Index(onSurface, kLed), 0);
}

TEST_P(ControlKindsSwitchEdges, TheSurfaceSidesSwitchSetsItsLedOnlyHere)
{
    const EdgeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(pair.Prepare(onSurface, c));

    ASSERT_EQ(KindSides::Primitive(onSurface, kSwitch).SetCurrentIndexLocally(1), 0);
    EXPECT_EQ(KindSides::Index(onSurface, kLed), c.ledWhilePressed);
    EXPECT_EQ(KindSides::Index(onProcessor, kLed), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ControlKindsSwitchEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(ControlKindsSwitch, TheOverrideIsTheSwitchPrimitivesOnceLinked)
{
    KyControlSwitchLegacy linked(u"linked");
    bool on = false;
    EXPECT_EQ(SwitchControl(linked).SetLedOverride(true), 0);
    SwitchPrimitive(linked).GetLedOverride(on);
    EXPECT_TRUE(on);
    // The primitive's own value wins the answer.
    SwitchPrimitive(linked).SetLedOverride(false);
    EXPECT_EQ(SwitchControl(linked).GetLedOverride(on), 0);
    EXPECT_FALSE(on);
}

TEST(ControlKindsSwitch, AReceivedKindStateCarriesTheOverrideToTheControl)
{
    KyControlSwitchLegacy linked(u"linked");
    GiveTables(linked);
    KyPrimitiveExtraState state;
    state.s[0] = 2;
    state.s[1] = 1;
    EXPECT_EQ(SwitchPrimitive(linked).SetExtraState(state), 0);
    int32_t mode = -1;
    EXPECT_EQ(SwitchControl(linked).GetSwitchMode(mode), 0);
    EXPECT_EQ(mode, 2);
    // With the primitive's flag cleared behind its back, the control's own
    // flag (taken from the state) still keeps the LED off.
    SwitchPrimitive(linked).SetLedOverride(false);
    KindSides::Primitive(linked, kSwitch).SetCurrentIndex(1, 0);
    EXPECT_EQ(KindSides::Index(linked, kLed), 0);
    state.s[1] = 0;
    SwitchPrimitive(linked).SetExtraState(state);
    KindSides::Primitive(linked, kSwitch).SetCurrentIndex(1, 0);
    EXPECT_EQ(KindSides::Index(linked, kLed), 1);
}

TEST(ControlKindsSwitch, ASwitchWithoutItsLinksAnswersThirtyFiveAndDrivesNothing)
{
    KyControlLegacy unlinked(kCTL_Switch, u"plain");
    int32_t mode = -1;
    EXPECT_EQ(SwitchControl(unlinked).GetSwitchMode(mode), KyStatus::kNotInThisState);
    EXPECT_EQ(mode, 0);
    bool on = true;
    SwitchControl(unlinked).SetLedOverride(false);
    SwitchControl(unlinked).GetLedOverride(on);
    EXPECT_FALSE(on);
    GiveTables(unlinked);
    SwitchPrimitive(unlinked).SetSwitchMode(1);
    KindSides::Primitive(unlinked, kSwitch).SetCurrentIndex(1, 0);
    EXPECT_EQ(KindSides::Index(unlinked, kLed), 0);
}

TEST(ControlKindsSwitch, NodeMethodNinetyNineAnswersTheSwitchMode)
{
    KindSides sides;
    KyControlLegacy& control = sides.ProcessorControl(kCTL_Switch);
    SwitchPrimitive(control).SetSwitchMode(3);
    int32_t answer = -1;
    EXPECT_EQ(sides.node.RemoteViaNodeControlSwitchBrsrGetSwitchMode(KindSides::Handle(control), answer), 0);
    EXPECT_EQ(answer, 3);
}

// The surface switch asks the processor switch for its state while the
// processor's LED follows its switch on another thread: neither holds its
// own container's lock while it waits for the other's.
TEST(ControlKindsSwitch, AssigningWhileTheProcessorsLedFollowsTakesNoLockAcrossTheCall)
{
    SwitchPair pair;
    KyControlLegacy& onProcessor = pair.onProcessor;
    KyControlLegacy& onSurface = pair.onSurface;
    SwitchPrimitive(onProcessor).SetSwitchMode(1);
    ASSERT_EQ(onSurface.Implementation().AssignTo(KindSides::Handle(onProcessor)), 0);
    std::thread presser([&onProcessor] {
        for (uint16_t i = 0; i < 20; ++i)
            KindSides::Primitive(onProcessor, kSwitch).SetCurrentIndex(static_cast<uint16_t>(i % 2), 0);
    });
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(onSurface.Implementation().AssignTo(KindSides::Handle(onProcessor)), 0);
    presser.join();
    KindSides::Primitive(onProcessor, kSwitch).SetCurrentIndex(1, 0);
    EXPECT_EQ(KindSides::Index(onProcessor, kLed), 1);
    EXPECT_EQ(KindSides::Index(onSurface, kLed), 1);
}

}  // namespace
