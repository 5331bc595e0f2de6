/*
 * Checks the behaviour that personalities inherit from their base class, from fader scaling and
 * key colours to the application switcher and the shift layer. Results are read from recorders put
 * in place of the real outputs: key sequences at the injector, events at the node manager, calls
 * in the shared log and LED output at the hardware adapter. Much of the state involved is
 * process-wide, so fixtures and local adapters install it on construction and clear it on
 * destruction. Tests that publish a local object themselves withdraw it before they end.
 */
#include "surfaceapp/units/base/SurfacePersonality.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/tests/PersonalityTestKit.h"

namespace {

using PersonalityTestKit::RecordingPersonality;
using PersonalityTestKit::RegistryTest;
using ::testing::ElementsAre;

constexpr uint16_t kShift = 0x10;
constexpr uint16_t kTab = 0x09;
constexpr uint16_t kAlt = 0xA4;

// A press carries no flags; Up differs from it by kRelease alone.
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
    // Runs after the base fixture has made the registry and injector; the reset in the destructor
    // runs before the base takes them down again.
    ShiftTest() { Reset(); }
    ~ShiftTest() override { Reset(); }
    // Leaves the shift latch alone, so a test that replaces the latch must put a fresh one back
    // itself.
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
    // Suffixes do not follow the ids: id 0 answers "/1" and id 1 answers "/0", so they cannot be
    // computed by counting. Id 15 is still valid, while 16 and -1 fall just outside and give key
    // -1 with an empty suffix.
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
    // Two empty lists bring no units, but the update still makes the application personality,
    // which has to exist before the next two personalities are constructed.
    registry_->Update(none, none);
    RecordingPersonality mix(2, log, {1, 2});
    RecordingPersonality transport(4, log);
    // The answer is the application mode itself, 1, which is in the list {1, 2}. The second
    // personality has an empty list and therefore answers 0.
    EXPECT_EQ(mix.CallDelegateIfAccepted(7, 8, 9), 1);
    EXPECT_EQ(transport.CallDelegateIfAccepted(7, 8, 9), 0);
}

TEST_F(RegistryTest, AccelerationContextsGrowToTheCountAndNeverShrink)
{
    RecordingPersonality personality(2, log);
    personality.EnsureAccelerationContexts(9);
    ASSERT_EQ(personality.AccelerationContexts().size(), 9u);
    const auto first = personality.AccelerationContexts()[0];
    // A marker value: finding 77 again after the growth to 11 shows that the existing context was
    // kept rather than replaced by a new one.
    first->timeStamp = 77;
    personality.EnsureAccelerationContexts(6);
    EXPECT_EQ(personality.AccelerationContexts().size(), 9u);
    personality.EnsureAccelerationContexts(11);
    ASSERT_EQ(personality.AccelerationContexts().size(), 11u);
    EXPECT_EQ(personality.AccelerationContexts()[0], first) << "kept";
    EXPECT_EQ(personality.AccelerationContexts()[0]->timeStamp, 77u);
    // Index 10 is the last of the two contexts added when the count went from 9 to 11; new ones
    // start with both time stamps at zero.
    const auto& added = *personality.AccelerationContexts()[10];
    EXPECT_EQ(added.previousTimeStamp, 0u);
    EXPECT_EQ(added.timeStamp, 0u);
}

TEST_F(ShiftTest, StepApplicationSwitcherSendsShiftTabBackwardAndTabForward)
{
    // Zero counts as backward, and the size of the step is ignored: -3 sends one Shift+Tab, the
    // same as 0. Shift is released after Tab so that it covers the whole keystroke.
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

    // The result tells whether the key is to be lit. The press leaves Alt down after tapping Tab,
    // and the release sends the missing Alt up, so the two calls must come as a pair or Alt stays
    // held.
    EXPECT_TRUE(SurfacePersonality::SetApplicationSwitcher(true));
    EXPECT_TRUE(IsApplicationSwitcherActive());
    EXPECT_TRUE(SurfacePersonality::SetApplicationSwitcher(false));
    EXPECT_FALSE(IsApplicationSwitcherActive());
    EXPECT_THAT(injector_->sequences,
                ElementsAre(ElementsAre(Down(kAlt), Down(kTab), Up(kTab)), ElementsAre(Up(kAlt))));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(steps, 0);

    injector_->sequences.clear();
    // From here the press runs the workstation step and raises one node event, 50; the release
    // does neither, which is why a single event is expected for the pair.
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
    // Setting the flag alone changes nothing else; this call passes it on. It is made on one
    // personality, yet type 4 is told as well, because the notice goes through the shared list.
    mix->ApplyShiftLayer();
    EXPECT_EQ(GetCurrentModifierLayer(), 1);
    EXPECT_THAT(events, ElementsAre(std::array<int32_t, 4>{-1, 82, 0, 1}));
    EXPECT_THAT(log, ElementsAre("shift 2", "shift 4"));

    SetShiftLayerFlag(false);
    mix->ApplyShiftLayer();
    EXPECT_EQ(GetCurrentModifierLayer(), 0);
    // Events pile up across both calls, so the first one is expected again. The last field carries
    // the layer: 1 when set, 0 when cleared.
    EXPECT_THAT(events, ElementsAre(std::array<int32_t, 4>{-1, 82, 0, 1}, std::array<int32_t, 4>{-1, 82, 0, 0}));
}

// The shared shift latch drives the shift-layer flag: it follows the latch
// only when the modifier switched.
TEST_F(ShiftTest, TheShiftLatchSetsTheShiftLayerFlagWhenItSwitches)
{
    int64_t now = 1000000;
    // The latch reads a local variable as its clock, so time moves only where the test adds to it.
    // The result of each update says whether the modifier switched: down switches it on, the quick
    // release 50000 later leaves it on, the second press changes nothing and its release switches
    // it off.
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
    // Drops the latch whose clock refers to the local variable, before that variable goes out of
    // scope.
    ShiftLatch() = LatchState();
}

}  // namespace

namespace {

// An adapter that reports the fader resolution it is given, whatever it is.
class ResolutionAdapter : public CSurfaceHWAdapter {
public:
    // Becomes the installed adapter for as long as it lives. The destructor installs none rather
    // than the previous one, so two must not overlap.
    explicit ResolutionAdapter(int32_t resolution) : resolution_(resolution) { Install(this); }
    ~ResolutionAdapter() override { Install(nullptr); }
    int32_t GetFaderResolution() const override { return resolution_; }

private:
    const int32_t resolution_;
};

TEST(SurfacePersonality, ScaleFaderValueMapsTheFaderRangeOntoTheValueRange)
{
    struct Case {
        int32_t resolution;
        int32_t raw;
        int32_t low;
        int32_t high;
        int32_t scaled;
    };
    // The result is low + (high - low) * raw / resolution. For 511 of 1023 on 0 to 1000 that is
    // 511000 / 1023 = 499.5, cut to 499. A resolution of zero or below gives 0 in both rows
    // instead of dividing. The full 32-bit range spans 4294967295, so the sum needs 64 bits: at
    // 32768 of 65535 it is -2147483648 + 2147516416 = 32768.
    const Case cases[] = {
        {1023, 1023, -100, 500, 500},
        {1023, 0, -100, 500, -100},
        {1023, 511, 0, 1000, 499},
        {4, 1, 0, -10, -2},  // truncated toward zero
        {0, 1023, 0, 1000, 0},
        {-7, 3, 0, 1000, 0},
        // Ranges whose product with the raw position passes 32 bits.
        {1023, 1023, 0, 4000000, 4000000},
        {1023, 512, 0, 4000000, int32_t(int64_t{4000000} * 512 / 1023)},
        {1023, 1023, INT32_MIN, INT32_MAX, INT32_MAX},
        {1023, 0, INT32_MIN, INT32_MAX, INT32_MIN},
        {65535, 32768, INT32_MIN, INT32_MAX, int32_t(int64_t{INT32_MIN} + int64_t{UINT32_MAX} * 32768 / 65535)},
        // Raw values beyond the fader's range are held at 32 bits.
        {1, INT32_MAX, 0, 1000, INT32_MAX},
        {1, INT32_MIN, 0, 1000, INT32_MIN},
    };
    for (const Case& c : cases) {
        // Made anew in each round, because the scaling takes the resolution from the installed
        // adapter and not from an argument.
        ResolutionAdapter adapter(c.resolution);
        EXPECT_EQ(SurfacePersonality::ScaleFaderValue(c.raw, c.low, c.high), c.scaled)
            << c.resolution << " " << c.raw << " " << c.low << " " << c.high;
    }
}

}  // namespace

namespace {

// The LED and colour output of the keys, in order.
class KeyOutputRecorder : public CSurfaceHWAdapter {
public:
    KeyOutputRecorder() { Install(this); }
    ~KeyOutputRecorder() override { Install(nullptr); }
    int SetLed(CQVSurfaceControl* led, bool on, bool, int32_t) override
    {
        output.push_back(led->GetName() + (on ? " on" : " off"));
        return 0;
    }
    // Written in the same list as the LED switching, which lets the test check the order of the
    // two calls.
    int SetLedColour(CQVSurfaceControl* led, const tLedColour& colour) override
    {
        output.push_back(led->GetName() + " colour " + std::to_string(colour[0]) + " " + std::to_string(colour[1]) +
                         " " + std::to_string(colour[2]) + " " + std::to_string(colour[3]));
        return 0;
    }
    std::vector<std::string> output;
};

TEST(SurfacePersonality, TheTransportUnitsPersonalityShowsAKeysColourAndPutsItsLedOut)
{
    CQV2Surface root;
    // Both keys have a colour LED; the wheel section's keys from 7 on are plain.
    const auto keys = std::make_shared<CQV2SurfaceSectionTransportUnitSoftKey>(
        "TU Soft Keys", &root, 13, std::vector<tSectionKey>{{0, "Play", 0}, {1, "Stop", 0}});
    const int32_t index = root.AddSection(keys, 0);
    ASSERT_GE(index, 0);
    const int32_t wheel = 1;
    // Guards the fixed index 1 used in the table below.
    ASSERT_EQ(root.GetSection(wheel), root.GetTransportWheelSection());
    // Published after the last ASSERT, so an early return cannot leave the process pointing at
    // this local surface.
    CQV2Surface::SetCurrent(&root);
    PersonalityTestKit::CallLog log;
    auto transport = std::make_shared<RecordingPersonality>(4, log);
    CUnitPersonalities::Register(transport);
    KeyOutputRecorder recorder;

    struct Case {
        int32_t section;
        int32_t position;
        uint32_t colour;
        std::vector<std::string> output;
    };
    // The colour goes out before the LED is put off. In 0x0000FF00 the second lowest byte is set
    // and appears as the second component, 0 255 0 0. Wheel position 7 is the key named 8, as
    // positions count from zero, and without a colour LED it gets the off call alone. The added
    // section has positions 0 and 1, so 2, -1 and the unknown section 99 produce no output.
    const Case cases[] = {
        {index, 1, 0x0000FF00, {"Stop_LED colour 0 255 0 0", "Stop_LED off"}},
        {index, 0, 0xFFFFFFFF, {"Play_LED colour 255 255 255 255", "Play_LED off"}},
        {wheel, 7, 0x000000FF, {"WheelSoftKey8_LED off"}},
        {index, 2, 0x000000FF, {}},
        {index, -1, 0x000000FF, {}},
        {99, 0, 0x000000FF, {}},
    };
    for (const Case& c : cases) {
        recorder.output.clear();
        CUnitPersonalities::ForType(4)->SetTransportKeyColor(c.section, c.position, c.colour);
        EXPECT_EQ(recorder.output, c.output) << c.section << " " << c.position;
    }
    // The list shares ownership, so without this the personality would outlive the test and keep
    // its reference to the local log.
    CUnitPersonalities::Unregister(transport.get());
    CQV2Surface::SetCurrent(nullptr);
}

}  // namespace
