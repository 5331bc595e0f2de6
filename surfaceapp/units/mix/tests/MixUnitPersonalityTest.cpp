// The mix unit personality on a real mix unit linked to its simulated
// counterpart, with the units' hardware adapter, the model root, a node
// manager whose events are recorded and a recording injector: what the
// unit's keys do and what the unit then receives. The mode-key hold runs on
// a driven clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/base/tests/PersonalityTestKit.h"
#include "surfaceapp/units/base/tests/SharedDrivenClock.h"
#include "surfaceapp/units/base/tests/UnitLinkFixture.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"
#include "surfaceapp/units/mix/src/MixUnitPersonality.h"

namespace {

using UnitWireTest::Eventually;

constexpr uint32_t kControlMessage = 0;
// A strip's number is its hardware section, 0 to 7, so the tests pass strip numbers straight to
// Press and Tap; the three key groups follow as sections 8, 9 and 10.
constexpr uint32_t kNavSection = 8;
constexpr uint32_t kBankSection = 9;
constexpr uint32_t kMiscSection = 10;
constexpr uint32_t kSoloControl = 1;
constexpr uint32_t kChanSelectControl = 4;

class MixUnitPersonalityTest : public UnitModelTest::SurfaceInfoLinkTest {
protected:
    MixUnitPersonalityTest()
    {
        // The shift latch, the shift layer flag and the switcher flag are reached through free
        // functions and outlive a fixture. They are cleared here and again in the destructor, so
        // that a shift latched by one test does not change what the keys do in the next.
        ShiftLatch() = LatchState();
        SetShiftLayerFlag(false);
        SetApplicationSwitcherActive(false);
        SurfacePersonalityRegistry::Delete();
        SurfacePersonalityRegistry::Instance();
        // The injector, the adapter and the model root are put in place before the personality is
        // made and initialised, and the destructor takes them out again after the personality is
        // gone.
        SetCurrentWorkstationInjector(injector_);
        adapter_.SetUnitList(&mine_);
        CSurfaceHWAdapter::Install(&adapter_);
        CQV2Surface::SetCurrent(&root_);
        adapter_.AttachSurface(&root_);
        nodes_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{});
        events_ = nodes_->ConnectNodeEvents([this](int32_t group, int32_t code, int32_t a, int32_t b) {
            std::lock_guard<std::mutex> held(eventsMutex_);
            events_seen_.push_back({group, code, a, b});
        });
        mix_ = std::static_pointer_cast<SurfaceInfoMU>(unit_);
        mine_.Add(unit_);
        MixUnitPersonality::Environment environment = MixUnitPersonality::DefaultEnvironment();
        // The personality gets this fixture's own unit list and clock in place of the defaults.
        // Each clock it asks for is a new object over the one shared clock_, so advancing clock_
        // in a test drives them all.
        environment.units = [this] { return &mine_; };
        environment.clock = [this] { return std::make_unique<SharedDrivenClock>(clock_); };
        personality_ = std::make_shared<MixUnitPersonality>(std::move(environment));
        SurfacePersonalityRegistry::Instance().Register(personality_);
        EXPECT_EQ(unit_->AllocConnection(unit_, 0), kSurfaceConnected);
        // The connect returns once the kernel took it; the simulator's
        // thread accepts it in its own time, and only then can it send.
        EXPECT_TRUE(Eventually([&] { return sim_.Linked(); }));
        unit_->GetConnection()->EngageClutch();
        {
            KyScopedLock held(KyGlobalAppLock());
            mix_->BuildControls(0);
            personality_->Initialise();
            // The handler adds the switch's value to the counter, so a press (1) raises it by one
            // and a release (0) would leave it as it was. Settle relies on this and sends presses
            // without releases.
            SurfaceInfo::SetInputHandler(mix_->GetMiscSwitch(0), [this](int32_t value, int32_t) {
                sentinel_ += value;
                return true;
            });
        }
    }
    // Taken down in reverse: the controls go first, under the application lock, while the root
    // they hang in is still current. The event connection is dropped before the node manager that
    // it was made on, and the adapter lets go of the root before either stops being the current
    // one.
    ~MixUnitPersonalityTest() override
    {
        {
            KyScopedLock held(KyGlobalAppLock());
            mix_->RemoveControls();
        }
        SurfacePersonalityRegistry::Delete();
        personality_.reset();
        events_ = {};
        nodes_.reset();
        adapter_.DetachSurface(&root_);
        CQV2Surface::SetCurrent(nullptr);
        CSurfaceHWAdapter::Install(nullptr);
        SetCurrentWorkstationInjector(nullptr);
        ShiftLatch() = LatchState();
        SetShiftLayerFlag(false);
        SetApplicationSwitcherActive(false);
    }

    // Everything the simulator sent before has been handled: the "Power"
    // key, which the personality leaves alone, counts its presses.
    void Settle()
    {
        // The count is read before the press is sent. Read afterwards, it could already include
        // this press, and the wait for a higher value would then run out.
        const int before = sentinel_.load();
        ASSERT_TRUE(sim_.SendMessage(kControlMessage, {kMiscSection, 0, 0, 1}));
        ASSERT_TRUE(Eventually([&] { return sentinel_.load() > before; }));
    }
    void Press(uint32_t section, uint32_t control, int32_t value)
    {
        ASSERT_TRUE(sim_.SendMessage(kControlMessage, {section, control, 0, value}));
    }
    void Tap(uint32_t section, uint32_t control)
    {
        Press(section, control, 1);
        Press(section, control, 0);
    }
    size_t Count(const std::string& part)
    {
        const std::vector<std::string> lines = Received();
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }
    std::vector<std::array<int32_t, 4>> Events()
    {
        // The events are copied out under the mutex the recording callback takes, so a test can
        // search its copy while further events arrive.
        std::lock_guard<std::mutex> held(eventsMutex_);
        return events_seen_;
    }

    std::atomic<int> sentinel_{0};
    std::shared_ptr<DrivenTickClock> clock_ = std::make_shared<DrivenTickClock>();
    CQV2HWAdapter adapter_;
    CQV2Surface root_;
    QV2SurfaceList mine_;
    std::shared_ptr<PersonalityTestKit::RecordingInjector> injector_ =
        std::make_shared<PersonalityTestKit::RecordingInjector>();
    std::unique_ptr<CKyNodeManager> nodes_;
    CNodeEventConnection events_;
    std::mutex eventsMutex_;
    std::vector<std::array<int32_t, 4>> events_seen_;
    std::shared_ptr<SurfaceInfoMU> mix_;
    std::shared_ptr<MixUnitPersonality> personality_;
};

TEST_F(MixUnitPersonalityTest, SoloOfTheFirstStripWithShiftHoldsTheFadersAndLetsThemGoResendingEach)
{
    Tap(kMiscSection, MixUnitPersonality::kShiftLeftKey);
    Settle();
    ASSERT_TRUE(IsShiftLayerSet()) << "a tap latches the shift";

    // Strips 1 to 3 do nothing with the shift layer; strip 0 holds, on
    // press only.
    for (uint32_t strip : {1u, 2u, 3u})
        Tap(strip, kSoloControl);
    Settle();
    EXPECT_FALSE(adapter_.IsFaderOutputHeld());
    Tap(0, kSoloControl);
    Settle();
    EXPECT_TRUE(adapter_.IsFaderOutputHeld());

    // ValuesAt gives everything received for an address since the link came up, so the release of
    // the hold is measured against these counts: a fader that had 3 values must end with 4.
    std::array<size_t, 8> before{};
    for (uint32_t strip = 0; strip < 8; ++strip)
        before[strip] = ValuesAt(strip, 0, 0).size();
    Tap(0, kSoloControl);
    Settle();
    EXPECT_FALSE(adapter_.IsFaderOutputHeld());
    // Let go: every fader is sent once.
    for (uint32_t strip = 0; strip < 8; ++strip)
        EXPECT_TRUE(Eventually([&] { return ValuesAt(strip, 0, 0).size() == before[strip] + 1; })) << strip;

    const auto events = Events();
    // The expected count of 2 is one event for the hold and one for letting go. The shifted taps
    // on strips 1 to 3 and the releases of strip 0's key must therefore have posted none.
    const std::array<int32_t, 4> toggled{-1, MixUnitPersonality::kEventFaderOutputToggled, 0, 0};
    EXPECT_EQ(std::count(events.begin(), events.end(), toggled), 2);
}

TEST_F(MixUnitPersonalityTest, ChanSelectWithTheShiftLayerShowsTheStripsAssignmentOnPressOnly)
{
    // The published callback refers to these locals, and it may be called from the thread that
    // handles the unit's input, hence the mutex. It is replaced by null at the end of the test,
    // before they go out of scope.
    std::mutex shownMutex;
    std::vector<int32_t> shown;
    PublishShowAssignPage([&](int32_t item) {
        std::lock_guard<std::mutex> held(shownMutex);
        shown.push_back(item);
    });
    auto Shown = [&] {
        std::lock_guard<std::mutex> held(shownMutex);
        return shown;
    };
    // Without the shift layer the key is the strip's select switch.
    Tap(2, kChanSelectControl);
    Tap(kMiscSection, MixUnitPersonality::kShiftLeftKey);
    Settle();
    ASSERT_TRUE(IsShiftLayerSet());
    Press(6, kChanSelectControl, 1);
    Settle();
    // Exactly {6} also proves that the earlier tap on strip 2, made without the shift layer,
    // showed nothing.
    EXPECT_EQ(Shown(), std::vector<int32_t>{6});
    Press(6, kChanSelectControl, 0);
    Tap(2, kChanSelectControl);
    Settle();
    // Strip 6's release has been handled by now as well; had it counted, the list would read 6, 6,
    // 2.
    EXPECT_EQ(Shown(), (std::vector<int32_t>{6, 2}));
    PublishShowAssignPage(nullptr);
}

TEST_F(MixUnitPersonalityTest, BankRightWithTheApplicationKeyHeldStepsTheSwitcher)
{
    // The key is pressed and left down, since the bank key steps the switcher while it is held.
    // Its release comes at the end, after the step has been checked.
    Press(kMiscSection, MixUnitPersonality::kApplicationKey, 1);
    Settle();
    ASSERT_TRUE(IsApplicationSwitcherActive());
    {
        KyScopedLock held(KyGlobalAppLock());
        EXPECT_TRUE(mix_->GetMiscSwitch(MixUnitPersonality::kApplicationKey)->GetLed()->IsOn());
    }
    const size_t sequences = injector_->sequences.size();
    Tap(kBankSection, 3);
    Settle();
    ASSERT_EQ(injector_->sequences.size(), sequences + 1) << "one step per press";
    const std::vector<CKeyRecord>& step = injector_->sequences.back();
    ASSERT_EQ(step.size(), 2u);
    // One step is the same key going down and then up: two records with equal codes, the release
    // flag clear in the first and set in the second. The release of "Bank Right" adds no second
    // sequence.
    EXPECT_EQ(step[0].virtualKey, 0x09u);
    EXPECT_EQ(step[0].flags & CKeyRecord::kRelease, 0u);
    EXPECT_EQ(step[1].virtualKey, 0x09u);
    EXPECT_NE(step[1].flags & CKeyRecord::kRelease, 0u);
    Press(kMiscSection, MixUnitPersonality::kApplicationKey, 0);
    Settle();
    // The application key's LED (the unit does not light it) followed the key.
    KyScopedLock held(KyGlobalAppLock());
    EXPECT_FALSE(mix_->GetMiscSwitch(MixUnitPersonality::kApplicationKey)->GetLed()->IsOn());
}

TEST_F(MixUnitPersonalityTest, ApplicationKeyWithTheShiftLayerSendsNothingAndMovesTheWorkstation)
{
    Tap(kMiscSection, MixUnitPersonality::kShiftLeftKey);
    Settle();
    const size_t sequences = injector_->sequences.size();
    Tap(kMiscSection, MixUnitPersonality::kApplicationKey);
    Settle();
    EXPECT_EQ(injector_->sequences.size(), sequences);
    {
        KyScopedLock held(KyGlobalAppLock());
        EXPECT_FALSE(mix_->GetMiscSwitch(MixUnitPersonality::kApplicationKey)->GetLed()->IsOn());
    }
    EXPECT_FALSE(IsApplicationSwitcherActive());
    const auto events = Events();
    const std::array<int32_t, 4> moved{-1, 50, 0, 0};
    // The tap sends a press and a release, and a count of one shows that just one of the two posts
    // the event.
    EXPECT_EQ(std::count(events.begin(), events.end(), moved), 1);
}

TEST_F(MixUnitPersonalityTest, HeldModeKeyBlinksTheOtherThreeAtTheUnitUntilAnotherModeKeyIsUsed)
{
    Press(kNavSection, MixUnitPersonality::kEqKey, 1);
    Settle();
    // The driven clock moves when the test says so. Waiting for a sleeper before each advance
    // makes sure the hold has begun its sleep; an advance made earlier could pass before there was
    // anything to wake.
    ASSERT_TRUE(clock_->AwaitSleeper());
    // Six rounds from 1.1 s on, 80 ms apart.
    clock_->Advance(MixModeKeyHold::kLongPressMicroseconds);
    // The long press brings the first round and each turn of this loop one more, so with six
    // rounds the loop runs five times. The advance after the loop ends the sleep that follows the
    // last round.
    for (int round = 1; round < MixModeKeyHold::kBlinkRounds; ++round) {
        ASSERT_TRUE(clock_->AwaitSleeper());
        clock_->Advance(MixModeKeyHold::kBlinkMicroseconds);
    }
    ASSERT_TRUE(clock_->AwaitSleeper());
    clock_->Advance(MixModeKeyHold::kBlinkMicroseconds);
    const std::vector<int64_t> blinks{1, 0, 1, 0, 1, 0};
    for (int key : {MixUnitPersonality::kInsertsKey, MixUnitPersonality::kAuxKey, MixUnitPersonality::kPanKey})
        EXPECT_TRUE(Eventually([&] { return ValuesAt(kNavSection, uint32_t(key), 1) == blinks; }))
            << key << " blinked " << ValuesAt(kNavSection, uint32_t(key), 1).size();
    EXPECT_TRUE(ValuesAt(kNavSection, MixUnitPersonality::kEqKey, 1).empty()) << "the held key blinked";
    Press(kNavSection, MixUnitPersonality::kEqKey, 0);
    Settle();

    // Held again; "Aux" pressed after the first lit round: the dark round
    // comes, no lit round after it.
    const size_t insertsBefore = ValuesAt(kNavSection, MixUnitPersonality::kInsertsKey, 1).size();
    Press(kNavSection, MixUnitPersonality::kEqKey, 1);
    Settle();
    ASSERT_TRUE(clock_->AwaitSleeper());
    clock_->Advance(MixModeKeyHold::kLongPressMicroseconds);
    ASSERT_TRUE(clock_->AwaitSleeper());
    // The sleeper awaited just before shows that the lit round is over and the hold is waiting for
    // the dark one. "Aux" therefore lands between the two, and the LEDs are not left lit.
    Press(kNavSection, MixUnitPersonality::kAuxKey, 1);
    Settle();
    clock_->Advance(MixModeKeyHold::kBlinkMicroseconds);
    ASSERT_TRUE(clock_->AwaitSleeper());
    clock_->Advance(MixModeKeyHold::kBlinkMicroseconds);
    Settle();
    const auto since = [&] {
        const std::vector<int64_t> inserts = ValuesAt(kNavSection, MixUnitPersonality::kInsertsKey, 1);
        return std::vector<int64_t>(inserts.begin() + std::ptrdiff_t(insertsBefore), inserts.end());
    };
    EXPECT_TRUE(Eventually([&] { return since() == std::vector<int64_t>{1, 0}; }));
    // A lit round would come now: none does.
    Settle();
    // The check is repeated after a further Settle because the first one may pass the moment 1, 0
    // is there; a late third value would show up here.
    EXPECT_EQ(since(), (std::vector<int64_t>{1, 0}));
}

}  // namespace
