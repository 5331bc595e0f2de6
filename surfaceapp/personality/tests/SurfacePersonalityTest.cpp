#include "surfaceapp/personality/SurfacePersonality.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/personality/ShiftState.h"
#include "surfaceapp/personality/tests/PersonalityTestKit.h"

namespace {

using PersonalityTestKit::RecordingPersonality;
using PersonalityTestKit::RegistryTest;
using ::testing::ElementsAre;

constexpr uint16_t kShift = 0x10;
constexpr uint16_t kTab = 0x09;
constexpr uint16_t kAlt = 0xA4;

CKeyRecord Down(uint16_t key)
{
    return {0, 0, 0, key};
}

CKeyRecord Up(uint16_t key)
{
    return {CKeyRecord::kRelease, 0, 0, key};
}

// The shift state is process-wide: each test starts from off and leaves it off.
class ShiftTest : public RegistryTest {
protected:
    ShiftTest() { Reset(); }
    ~ShiftTest() override { Reset(); }
    static void Reset()
    {
        SetShiftLayerFlag(false);
        SetApplicationSwitcherActive(false);
        SetCurrentModifierLayer(0);
    }
};

TEST(SurfacePersonality, KnobSetPagesAnswerTheirKeyAndSuffixById)
{
    struct Case {
        int32_t id;
        int32_t key;
        const char* suffix;
    };
    const Case cases[] = {
        {0, 3, "/1"},  {1, 3, "/0"},   {5, 4, "/3"}, {3, 6, "/5"}, {9, 4, "/10"},
        {12, 3, "/8"}, {15, 6, "/15"}, {16, -1, ""}, {-1, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SurfacePersonality::GetKnobSetPageKey(c.id), c.key) << c.id;
        EXPECT_EQ(SurfacePersonality::GetKnobSetPageSuffix(c.id), c.suffix) << c.id;
    }
}

// The application mode reaches a personality only when it accepts it; a
// personality made before the application personality existed has none.
TEST_F(RegistryTest, CallDelegateIfAcceptedAnswersTheAcceptedApplicationMode)
{
    RecordingPersonality early(2, log, {1, 2});
    EXPECT_EQ(early.CallDelegateIfAccepted(0, 0, 0), 0) << "no application personality yet";
    QV2SurfaceList none;
    registry_->Update(none, none);
    RecordingPersonality mix(2, log, {1, 2});
    RecordingPersonality transport(4, log);
    EXPECT_EQ(mix.CallDelegateIfAccepted(7, 8, 9), 1);
    EXPECT_EQ(transport.CallDelegateIfAccepted(7, 8, 9), 0);
}

TEST_F(RegistryTest, AccelerationContextsGrowToTheCountAndNeverShrink)
{
    RecordingPersonality personality(2, log);
    personality.EnsureAccelerationContexts(9);
    ASSERT_EQ(personality.AccelerationContexts().size(), 9u);
    const auto first = personality.AccelerationContexts()[0];
    first->currentTime = 77;
    personality.EnsureAccelerationContexts(6);
    EXPECT_EQ(personality.AccelerationContexts().size(), 9u);
    personality.EnsureAccelerationContexts(11);
    ASSERT_EQ(personality.AccelerationContexts().size(), 11u);
    EXPECT_EQ(personality.AccelerationContexts()[0], first) << "kept";
    EXPECT_EQ(personality.AccelerationContexts()[0]->currentTime, 77u);
    const auto& added = *personality.AccelerationContexts()[10];
    EXPECT_EQ(added.lastTime, 0u);
    EXPECT_EQ(added.currentTime, 0u);
}

TEST_F(ShiftTest, StepApplicationSwitcherSendsShiftTabBackwardAndTabForward)
{
    SurfacePersonality::StepApplicationSwitcher(0);
    SurfacePersonality::StepApplicationSwitcher(1);
    SurfacePersonality::StepApplicationSwitcher(-3);
    EXPECT_THAT(injector_->sequences, ElementsAre(ElementsAre(Down(kShift), Down(kTab), Up(kTab), Up(kShift)),
                                                  ElementsAre(Down(kTab), Up(kTab)),
                                                  ElementsAre(Down(kShift), Down(kTab), Up(kTab), Up(kShift))));
}

// The application key: Alt+Tab held while pressed; with the shift layer it
// moves to the next workstation instead, on press only, and is not lit.
TEST_F(ShiftTest, SetApplicationSwitcherHoldsAltTabOrStepsTheWorkstationUnderShift)
{
    int steps = 0;
    SurfacePersonalityRegistry::SetWorkstationStep([&] { ++steps; });

    EXPECT_TRUE(SurfacePersonality::SetApplicationSwitcher(true));
    EXPECT_TRUE(IsApplicationSwitcherActive());
    EXPECT_TRUE(SurfacePersonality::SetApplicationSwitcher(false));
    EXPECT_FALSE(IsApplicationSwitcherActive());
    EXPECT_THAT(injector_->sequences,
                ElementsAre(ElementsAre(Down(kAlt), Down(kTab), Up(kTab)), ElementsAre(Up(kAlt))));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(steps, 0);

    injector_->sequences.clear();
    SetShiftLayerFlag(true);
    EXPECT_FALSE(SurfacePersonality::SetApplicationSwitcher(true));
    EXPECT_FALSE(IsApplicationSwitcherActive()) << "unchanged";
    EXPECT_FALSE(SurfacePersonality::SetApplicationSwitcher(false));
    EXPECT_TRUE(injector_->sequences.empty()) << "no key under shift";
    EXPECT_EQ(steps, 1) << "on press only";
    EXPECT_THAT(events, ElementsAre(std::array<int32_t, 4>{-1, 50, 0, 0}));
}

// The shift layer becomes the modifier layer of every control, node event
// 82 carries it once, and every personality hears of it in list order.
TEST_F(ShiftTest, ApplyShiftLayerSetsTheModifierLayerRaisesEvent82AndTellsEveryPersonality)
{
    auto mix = std::make_shared<RecordingPersonality>(2, log);
    registry_->Register(mix);
    registry_->Register(std::make_shared<RecordingPersonality>(4, log));

    SetShiftLayerFlag(true);
    mix->ApplyShiftLayer();
    EXPECT_EQ(GetCurrentModifierLayer(), 1);
    EXPECT_THAT(events, ElementsAre(std::array<int32_t, 4>{-1, 82, 0, 1}));
    EXPECT_THAT(log, ElementsAre("shift 2", "shift 4"));

    SetShiftLayerFlag(false);
    mix->ApplyShiftLayer();
    EXPECT_EQ(GetCurrentModifierLayer(), 0);
    EXPECT_THAT(events, ElementsAre(std::array<int32_t, 4>{-1, 82, 0, 1}, std::array<int32_t, 4>{-1, 82, 0, 0}));
}

// The shared shift latch drives the shift-layer flag: it follows the latch
// only when the modifier switched.
TEST_F(ShiftTest, TheShiftLatchSetsTheShiftLayerFlagWhenItSwitches)
{
    int64_t now = 1000000;
    ShiftLatch() = LatchState([&now] { return KyTime(now); });
    EXPECT_TRUE(UpdateShiftLatch(LatchState::kFirstDown));
    EXPECT_TRUE(IsShiftLayerSet());
    now += 50000;
    EXPECT_FALSE(UpdateShiftLatch(LatchState::kFirstUp)) << "a tap latches";
    EXPECT_TRUE(IsShiftLayerSet());
    now += 1000000;
    EXPECT_FALSE(UpdateShiftLatch(LatchState::kFirstDown));
    now += 400000;
    EXPECT_TRUE(UpdateShiftLatch(LatchState::kFirstUp));
    EXPECT_FALSE(IsShiftLayerSet());
    ShiftLatch() = LatchState();
}

}  // namespace
