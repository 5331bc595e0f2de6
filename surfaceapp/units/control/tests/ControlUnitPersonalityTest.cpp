// The control unit personality over control units built into the model
// root: the jog wheel's scaling and its custom-key function, the page keys
// with and without an interceptor (the touch screen's, in
// surfaceapp/screens/), a second control unit's keys, and the page LEDs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/control/SurfaceInfoCU.h"
#include "surfaceapp/units/control/src/ControlUnitPersonality.h"

namespace {

const KySocketAddress kLoopback(0x7F000001u, 1);

class ControlUnitPersonalityTest : public ::testing::Test {
protected:
    ControlUnitPersonalityTest()
    {
        CQV2Surface::SetCurrent(&root_);
        first_ = AddUnit();
    }
    ~ControlUnitPersonalityTest() override
    {
        for (const auto& unit : units_)
            unit->RemoveControls();
        CQV2Surface::SetCurrent(nullptr);
    }
    std::shared_ptr<SurfaceInfoCU> AddUnit()
    {
        const int32_t index = int32_t(units_.size());
        const std::string mac = "MAC:00-00-00-00-00-0" + std::to_string(index + 1);
        auto unit = std::static_pointer_cast<SurfaceInfoCU>(
            SurfaceUnits::Create("QV Control Sim (Desk " + std::to_string(index) + ")", mac, kLoopback));
        list_.Add(unit);
        unit->BuildControls(index);
        units_.push_back(unit);
        return unit;
    }
    std::shared_ptr<ControlUnitPersonality> Personality()
    {
        ControlUnitPersonality::Environment environment;
        environment.units = [this] { return &list_; };
        environment.wheelSensitivity = [this] { return sensitivity_; };
        auto personality = std::make_shared<ControlUnitPersonality>(std::move(environment));
        personality->Initialise();
        return personality;
    }

    CQV2Surface root_;
    QV2SurfaceList list_;
    std::vector<std::shared_ptr<SurfaceInfoCU>> units_;
    std::shared_ptr<SurfaceInfoCU> first_;
    float sensitivity_ = 0;
};

TEST_F(ControlUnitPersonalityTest, WheelDeltasAreScaledBySensitivityWithTheFractionCarried)
{
    struct Case {
        float sensitivity;
        std::vector<int32_t> deltas;
        std::vector<int32_t> steps;
    };
    const Case cases[] = {
        {0, {5, -3, 1}, {5, -3, 1}},
        {0.25f, {3, -1}, {6, -2}},
        {-0.25f, {1, 1, 1, 1}, {0, 1, 0, 1}},
        {-0.25f, {3, -1}, {1, 0}},
        {0, {400, -400}, {255, -255}},
        {0.5f, {200}, {255}},
        // No usable factor: the deltas pass.
        {std::numeric_limits<float>::quiet_NaN(), {7}, {7}},
        {100, {7}, {7}},
    };
    for (const Case& c : cases) {
        sensitivity_ = c.sensitivity;
        const auto personality = Personality();
        std::vector<int32_t> steps;
        for (int32_t delta : c.deltas)
            steps.push_back(personality->ScaleWheelDelta(delta));
        EXPECT_EQ(steps, c.steps) << "sensitivity " << c.sensitivity;
    }
}

// A factor so small that a delta divided by it has no float value: no
// step, and the carried fraction starts again from 0 instead of poisoning
// every later delta.
TEST_F(ControlUnitPersonalityTest, WheelStepBeyondFloatRangeLeavesNoFractionBehind)
{
    const auto personality = Personality();
    sensitivity_ = -0.25f;
    ASSERT_EQ(personality->ScaleWheelDelta(1), 0);
    ASSERT_EQ(personality->GetWheelAccumulator(), 0.5f);
    sensitivity_ = 34;  // a factor of 2^-136: 1 / factor is beyond float's range
    EXPECT_EQ(personality->ScaleWheelDelta(1), 0);
    EXPECT_EQ(personality->GetWheelAccumulator(), 0.0f);
    // Far beyond int's range but finite: held, with its sign, nothing
    // carried.
    sensitivity_ = 30;
    EXPECT_EQ(personality->ScaleWheelDelta(1), 255);
    EXPECT_EQ(personality->ScaleWheelDelta(-1), -255);
    EXPECT_EQ(personality->GetWheelAccumulator(), 0.0f);
    sensitivity_ = -0.25f;
    EXPECT_EQ(personality->ScaleWheelDelta(1), 0);
    EXPECT_EQ(personality->ScaleWheelDelta(1), 1);
}

// Presses and releases of a control, through its first hook.
class KeyRecorder {
public:
    void Watch(CQVSurfaceControl* control)
    {
        ASSERT_NE(control, nullptr);
        control->SetHook(0, [this, control](int32_t value, int32_t) {
            std::lock_guard<std::mutex> guard(mutex_);
            seen_.push_back({control, value});
            return true;
        });
    }
    std::vector<std::pair<const CQVSurfaceControl*, int32_t>> Seen()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return std::exchange(seen_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<const CQVSurfaceControl*, int32_t>> seen_;
};

TEST_F(ControlUnitPersonalityTest, CustomKeyWheelPressesAndReleasesSwitchThreeOrFourOncePerEvent)
{
    const auto personality = Personality();
    KeyRecorder keys;
    CQVSurfaceControlSwitch* forward = first_->GetWheelSectionControl(2);
    CQVSurfaceControlSwitch* back = first_->GetWheelSectionControl(3);
    ASSERT_EQ(forward->GetName(), "Switch 3");
    keys.Watch(forward);
    keys.Watch(back);

    first_->OnWheel(0, 0, 0, 17, 0);
    EXPECT_TRUE(keys.Seen().empty()) << "no wheel function yet";
    personality->SetWheelFunction(0, ControlUnitPersonality::kWheelCustomKeys);
    first_->OnWheel(0, 0, 0, 17, 0);
    using Seen = std::vector<std::pair<const CQVSurfaceControl*, int32_t>>;
    EXPECT_EQ(keys.Seen(), (Seen{{forward, 1}, {forward, 0}}));
    first_->OnWheel(0, 0, 0, -2, 0);
    EXPECT_EQ(keys.Seen(), (Seen{{back, 1}, {back, 0}}));
    // A delta that scales to no step presses nothing.
    sensitivity_ = -0.25f;
    first_->OnWheel(0, 0, 0, 1, 0);
    EXPECT_TRUE(keys.Seen().empty());
}

TEST_F(ControlUnitPersonalityTest, KeysAreTakenOnlyWhileAnInterceptorTakesThem)
{
    const auto personality = Personality();
    CQVSurfaceControlSwitch* up = first_->GetPhysicalKey(SurfaceInfoCU::kSoftKeyCount);
    CQVSurfaceControlSwitch* down = first_->GetPhysicalKey(SurfaceInfoCU::kSoftKeyCount + 1);
    CQVSurfaceControlSwitch* soft = first_->GetPhysicalKey(0);
    // The default interceptor: the keys' command sets run.
    EXPECT_FALSE(up->CallHook(0, 1));
    EXPECT_FALSE(down->CallHook(0, 1));
    EXPECT_FALSE(soft->CallHook(0, 1));

    // An interceptor that takes the page keys sees each key with its value.
    std::vector<std::pair<int32_t, int32_t>> asked;
    personality->SetSoftKeyInterceptor([&asked](int32_t key, int32_t value, bool) {
        asked.emplace_back(key, value);
        return key >= 12;
    });
    EXPECT_TRUE(up->CallHook(0, 1));
    EXPECT_TRUE(up->CallHook(0, 0));
    EXPECT_TRUE(down->CallHook(0, 1));
    EXPECT_FALSE(soft->CallHook(0, 1)) << "a key the interceptor leaves runs its command set";
    const std::vector<std::pair<int32_t, int32_t>> expected = {{12, 1}, {12, 0}, {13, 1}, {0, 1}};
    EXPECT_EQ(asked, expected);
    personality->ResetSoftKeyInterceptor();
    EXPECT_FALSE(up->CallHook(0, 1));
    EXPECT_EQ(asked.size(), expected.size()) << "the default asks nobody";
}

// A soft key with a repeat frequency repeats while held; one without never
// does. Either way its command set runs (not consumed).
TEST_F(ControlUnitPersonalityTest, SoftKeyRepeatsWhileHeldOnlyWithARepeatFrequency)
{
    CAutoRepeatThread repeat([](const std::vector<CQVSurfaceControl*>&) {}, KyTickClock::MakeSteady());
    ASSERT_EQ(CAutoRepeatThread::Instance(), &repeat);
    const auto personality = Personality();
    CQVSurfaceControlSwitch* plain = first_->GetPhysicalKey(3);
    CQVSurfaceControlSwitch* repeating = first_->GetPhysicalKey(4);
    repeating->SetRepeatFrequency(100, 0);
    repeating->SetRepeatDelay(300, 0);
    ASSERT_EQ(plain->GetRepeatFrequency(0), 0);

    EXPECT_FALSE(plain->CallHook(0, 1));
    EXPECT_EQ(repeat.HeldCount(), 0u);
    EXPECT_FALSE(plain->CallHook(0, 0));
    EXPECT_FALSE(repeating->CallHook(0, 1));
    EXPECT_EQ(repeat.HeldCount(), 1u);
    EXPECT_FALSE(repeating->CallHook(0, 0));
    EXPECT_EQ(repeat.HeldCount(), 0u);
}

// A second control unit builds its controls, and the personality binds
// them with the first unit's.
TEST_F(ControlUnitPersonalityTest, SecondControlUnitsKeysAreBoundToo)
{
    const std::shared_ptr<SurfaceInfoCU> second = AddUnit();
    ASSERT_TRUE(second->AreControlsBuilt());
    EXPECT_EQ(second->GetUnitSwitch(SurfaceInfoCU::kBack)->GetName(), "Control Unit_1_Back");
    const auto personality = Personality();
    EXPECT_EQ(personality->GetUnitCount(), 2);
    EXPECT_EQ(personality->AccelerationContexts().size(), 18u);
    personality->SetSoftKeyInterceptor([](int32_t key, int32_t, bool) { return key == 12; });
    for (const auto& unit : units_)
        EXPECT_TRUE(unit->GetPhysicalKey(SurfaceInfoCU::kSoftKeyCount)->CallHook(0, 1)) << unit->GetName();
}

TEST_F(ControlUnitPersonalityTest, PageLedsShowThePagesAroundTheShownOneAndBlinkWhenForced)
{
    // A page list of four entries: "Page Right" lights on pages 0 and 1.
    struct Case {
        int32_t page;
        bool left, right;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}, Case{3, true, false}})
        EXPECT_EQ(ControlUnitPersonality::PageLeds(c.page, 4), std::make_pair(c.left, c.right)) << c.page;
    EXPECT_EQ(ControlUnitPersonality::PageLeds(0, 0), std::make_pair(false, false));

    const auto personality = Personality();
    CQVSurfaceControlLed* left = first_->GetUnitSwitch(SurfaceInfoCU::kPageLeft)->GetLed();
    CQVSurfaceControlLed* right = first_->GetUnitSwitch(SurfaceInfoCU::kPageRight)->GetLed();
    personality->UpdatePageLeds(true);
    for (const CQVSurfaceControlLed* led : {left, right}) {
        EXPECT_TRUE(led->IsOn());
        EXPECT_EQ(led->GetBlink(), ControlUnitPersonality::kForcedBlink);
    }
    // No selected strip: dark.
    personality->UpdatePageLeds(false);
    for (const CQVSurfaceControlLed* led : {left, right}) {
        EXPECT_FALSE(led->IsOn());
        EXPECT_EQ(led->GetBlink(), 0);
    }
}

// A tap of "Shift Left" latches the shift shared with the other units; the
// personality, told of the change, lights both shift keys of its units.
TEST_F(ControlUnitPersonalityTest, ShiftKeyLatchesTheSharedShiftAndLightsTheShiftKeys)
{
    ShiftLatch() = LatchState();
    SetShiftLayerFlag(false);
    const auto personality = Personality();
    SurfacePersonalityRegistry::Instance().Register(personality);
    CQVSurfaceControlSwitch* shiftLeft = first_->GetUnitSwitch(SurfaceInfoCU::kShiftLeft);
    CQVSurfaceControlSwitch* shiftRight = first_->GetUnitSwitch(SurfaceInfoCU::kShiftRight);
    ASSERT_FALSE(shiftRight->GetLed()->IsOn());
    EXPECT_TRUE(shiftLeft->CallHook(0, 1));
    EXPECT_TRUE(shiftLeft->CallHook(0, 0));
    EXPECT_TRUE(IsShiftLayerSet()) << "a tap latches";
    EXPECT_EQ(GetCurrentModifierLayer(), 1);
    EXPECT_TRUE(shiftLeft->GetLed()->IsOn());
    EXPECT_TRUE(shiftRight->GetLed()->IsOn());
    SurfacePersonalityRegistry::Delete();
    ShiftLatch() = LatchState();
    SetShiftLayerFlag(false);
    SetCurrentModifierLayer(0);
}

TEST_F(ControlUnitPersonalityTest, PageKeysWriteNothingToStandardOutput)
{
    const auto personality = Personality();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(first_->GetUnitSwitch(SurfaceInfoCU::kPageRight)->CallHook(0, 1));
    EXPECT_TRUE(personality->OnPageKey(0, -1, false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
