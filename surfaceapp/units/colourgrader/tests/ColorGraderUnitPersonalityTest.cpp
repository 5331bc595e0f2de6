// The colour-grading unit personality on real colour units in the control
// model (events enter through the unit as the link hands them on), with a
// node manager whose focused node has a colour grader that writes what it
// is asked into a journal, a recording injector and a driven clock for the
// shift latch: the translation tables, what each control reaches, the
// consumed events without a node, the key LEDs from the grader, the shift
// keys, the soft-key edit mode and repeat, and the tick counts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/base/tests/PersonalityTestKit.h"
#include "surfaceapp/units/base/tests/SharedDrivenClock.h"
#include "surfaceapp/units/colourgrader/SurfaceInfoCGU.h"
#include "surfaceapp/units/colourgrader/src/ColorGraderUnitPersonality.h"
#include "surfaceapp/units/colourgrader/tests/RecordingColorGrader.h"

namespace {

using Unit = SurfaceInfoCGU;
using Personality = ColorGraderUnitPersonality;

// Opens the unit's stored information to the tests and derives name and id from one label, so that
// two units in the same list differ.
class ColorUnit : public SurfaceInfoCGU {
public:
    explicit ColorUnit(const std::string& label)
        : SurfaceInfoCGU("RI Duzez (" + label + ")", "MAC:00-1A-2B-3C-4D-" + label, KySocketAddress())
    {}
    void SetTicks(uint16_t trackball)
    {
        tUnitInfo info = GetUnitInfo();
        info.w[1] = trackball;
        SetUnitInfo(info);
    }
};

// Runs two colour units under one personality, but only the first, built under index 0, has
// controls. Tests feed events in through Send and read the results from the journal, the LEDs and
// the recorded hooks. Without AttachNode there is no node, and several tests rely on that.
class ColorGraderUnitPersonalityTest : public ::testing::Test {
protected:
    ColorGraderUnitPersonalityTest()
    {
        // The latch reads the time from now_, so a test decides how long a key was held. The
        // lambda refers to this fixture, which is why the destructor puts a plain latch back.
        ShiftLatch() = LatchState([this] { return now_; });
        // Shift flag, modifier layer, switcher state, injector and current surface outlive a
        // single test, so each one sets them to a known start.
        SetShiftLayerFlag(false);
        SetCurrentModifierLayer(0);
        SetApplicationSwitcherActive(false);
        SetCurrentWorkstationInjector(injector_);
        CQV2Surface::SetCurrent(&root_);
        OnWorker([this] {
            // Delete followed by Instance gives a fresh registry, made on the worker, with no
            // personality left from an earlier test.
            SurfacePersonalityRegistry::Delete();
            SurfacePersonalityRegistry::Instance();
            events_ = nodes_.Manager().ConnectNodeEvents(
                [this](int32_t, int32_t code, int32_t, int32_t) { nodeEvents_.push_back(code); });
            for (int i = 0; i < 2; ++i) {
                units_.push_back(std::make_shared<ColorUnit>(i == 0 ? "5E" : "5F"));
                units_.back()->SetSelf(units_.back());
                mine_.Add(units_.back());
                // Must follow SetCurrent(&root_), as BuildControls returns at once without a
                // current surface. Index 1 gives the second unit no controls.
                units_.back()->BuildControls(i);
            }
            personality_ = std::make_shared<Personality>(Environment());
            SurfacePersonalityRegistry::Instance().Register(personality_);
            personality_->BuildHandlerTable();
        });
    }
    // RemoveControls asks for the current surface to take the sections off it, so the surface is
    // reset only after the worker has finished. The event connection is let go before the manager
    // it came from is destroyed.
    ~ColorGraderUnitPersonalityTest() override
    {
        OnWorker([this] {
            for (const auto& unit : units_)
                unit->RemoveControls();
            SurfacePersonalityRegistry::Delete();
            personality_.reset();
            events_ = {};
        });
        nodes_.DestroyManager();
        CQV2Surface::SetCurrent(nullptr);
        SetCurrentWorkstationInjector(nullptr);
        ShiftLatch() = LatchState();
        SetShiftLayerFlag(false);
        SetCurrentModifierLayer(0);
        SetApplicationSwitcherActive(false);
    }

    // Starts from the default hooks and swaps those that would reach outside the test: the unit
    // list, the settings window and the foreground window. Calls are recorded in shown_ and
    // foreground_ instead.
    Personality::Environment Environment()
    {
        Personality::Environment environment = Personality::DefaultEnvironment();
        environment.units = [this] { return &mine_; };
        environment.showKeyAssignment = [this](int32_t kind, int32_t index, int32_t layer) {
            shown_.push_back({kind, index, layer});
        };
        environment.saveForegroundWindow = [this] { foreground_.push_back("save"); };
        environment.restoreForegroundWindow = [this] { foreground_.push_back("restore"); };
        return environment;
    }
    void OnWorker(const std::function<void()>& call) { nodes_.OnWorker(call); }
    void AttachNode()
    {
        nodes_.AssignActive(NodeTest::App("ws1", u"Grade", 7), state_, std::make_shared<NodeTest::FakeUnitChannels>());
    }
    // A unit event as the link hands it on.
    void Send(uint32_t section, uint32_t control, int32_t value, uint32_t primitive = 0, uint32_t timeStamp = 0)
    {
        // The arguments are captured by reference, so this relies on OnWorker returning only after
        // the call has run.
        OnWorker([&] { units_[0]->OnControl(section, control, primitive, value, timeStamp); });
    }
    // The journal lines from `from` on.
    std::vector<std::string> Lines(size_t from = 0)
    {
        const std::vector<std::string> lines = journal_.Lines();
        return {lines.begin() + std::ptrdiff_t(std::min(from, lines.size())), lines.end()};
    }
    // Follows the control pointer unchecked, so it works only for the first unit and a valid
    // entry.
    bool Lit(int k) { return units_[0]->GetControl(k)->GetLed()->IsOn(); }
    // Puts a counting command into the key's command set, so that performed_ tells how often the
    // key's own command ran, as opposed to the event being consumed.
    std::shared_ptr<CommandTest::CountingCommand> BindCommand(CQVSurfaceControl& key)
    {
        auto set = std::make_shared<CQVCommandSet>(&key, 2);
        auto command = std::make_shared<CommandTest::CountingCommand>();
        set->SetCommand(1, command, false);
        key.SetCommandSet(0, set, 0);
        return command;
    }

    // Declared before nodes_, whose initialiser hands it to the recording grader's makers; members
    // are set up in this order.
    NodeTest::Journal journal_;
    NodeTest::ManagerFixture nodes_{CNodeManagerSettings{RecordingColorGrader::Makers(journal_), "", nullptr}};
    std::shared_ptr<NodeTest::AppNodeState> state_ = std::make_shared<NodeTest::AppNodeState>();
    CQV2Surface root_;
    QV2SurfaceList mine_;
    std::vector<std::shared_ptr<ColorUnit>> units_;
    std::shared_ptr<PersonalityTestKit::RecordingInjector> injector_ =
        std::make_shared<PersonalityTestKit::RecordingInjector>();
    CNodeEventConnection events_;
    std::vector<int32_t> nodeEvents_;
    std::shared_ptr<Personality> personality_;
    KyTime now_{1};
    std::vector<std::tuple<int32_t, int32_t, int32_t>> shown_;
    std::vector<std::string> foreground_;
};

TEST(ColorGraderTranslationTest, EachTableIsTheOthersExactInverse)
{
    // Guards against empty tables: if both gave -1 throughout, the two loops would pass without
    // checking anything.
    int mapped = 0;
    for (int32_t control = 0; control < Unit::kControlCount; ++control) {
        const int32_t index = Personality::SectionIndexOfControl(control);
        if (index == -1)
            continue;
        ++mapped;
        // Two controls on one index would fail here, since the index can lead back to only one of
        // them.
        EXPECT_EQ(Personality::ControlOfSectionIndex(index), control) << control;
    }
    for (int32_t index = 0; index < Personality::kSectionIndexCount; ++index) {
        const int32_t control = Personality::ControlOfSectionIndex(index);
        if (control != -1) {
            EXPECT_EQ(Personality::SectionIndexOfControl(control), index) << index;
        }
    }
    EXPECT_EQ(mapped, 27);
    // Copy keys on the even, paste keys on the odd indices 18 to 25.
    const std::pair<int32_t, int32_t> spots[] = {{0, 4},   {5, 9},   {15, 10}, {16, 11}, {22, 17}, {23, 18},
                                                 {26, 24}, {27, 19}, {30, 25}, {31, 26}, {35, 30}, {6, -1},
                                                 {14, -1}, {36, -1}, {37, -1}, {43, -1}, {44, -1}, {-1, -1}};
    // Among the controls without an index are a soft key (6), "Power" (36), "Application" (37), a
    // motion switch (43) and numbers outside the table (44, -1).
    for (const auto& [control, index] : spots)
        EXPECT_EQ(Personality::SectionIndexOfControl(control), index) << control;
    for (const int32_t index : {0, 3, 31, 32, 44, 45, -1})
        EXPECT_EQ(Personality::ControlOfSectionIndex(index), -1) << index;
}

TEST_F(ColorGraderUnitPersonalityTest, EventsReachTheNodesColorGrader)
{
    AttachNode();
    struct Case {
        const char* what;
        std::function<void(SurfaceInfoCGU&)> event;
        std::vector<std::string> lines;
    };
    auto control = [](uint32_t section, uint32_t c, uint32_t primitive, int32_t value, uint32_t timeStamp = 0) {
        return [=](SurfaceInfoCGU& unit) { unit.OnControl(section, c, primitive, value, timeStamp); };
    };
    // Wheel values arrive at the grader with the sign turned round, -2 as 2, while trackball
    // movements keep theirs. Keys go through the unit's routing and then the index table: section
    // 6, control 7 is entry 30 and key 25. An empty list means that the event must leave no line,
    // as for "Power", a soft key and control 5, which lies below the first knob.
    const Case cases[] = {
        {"TRACKBALL -1, 2", [](SurfaceInfoCGU& u) { u.OnTrackball(0, 1, 0, -1, 2, 0, 0); }, {"ball 0 -1 2"}},
        {"TRACKBALL 1, -1 on 5", [](SurfaceInfoCGU& u) { u.OnTrackball(0, 5, 0, 1, -1, 0, 0); }, {"ball 2 1 -1"}},
        {"WHEEL +3", [](SurfaceInfoCGU& u) { u.OnWheel(0, 0, 0, 3, 0); }, {"ring 0 -3"}},
        {"WHEEL -2 on 5", [](SurfaceInfoCGU& u) { u.OnWheel(0, 5, 0, -2, 0); }, {"ring 2 2"}},
        {"timed knob turn", control(0, 6, 0, 4, 12345), {"knob 0 4 12345"}},
        {"knob 1 touched", control(0, 7, 2, 1), {"touch 1 1"}},
        {"knob 2 pressed", control(0, 8, 3, 1), {"press 2 1"}},
        {"NavMode", control(1, 0, 0, 1), {"key 10 1"}},
        {"R1", control(1, 1, 0, 1), {"key 4 1"}},
        {"R6 released", control(1, 12, 0, 0), {"key 9 0"}},
        {"TrackBall Motion 1", control(2, 3, 1, 1), {"highlight 1 0 1"}},
        {"Wheel Motion 0", control(2, 0, 1, 1), {"highlight 0 1 1"}},
        {"Page Left", control(3, 0, 0, 1), {"key 13 1"}},
        {"Bank1", control(3, 2, 0, 1), {"key 15 1"}},
        {"Copy 0", control(6, 0, 0, 1), {"key 18 1"}},
        {"Paste 0", control(6, 1, 0, 1), {"key 19 1"}},
        {"Paste 3", control(6, 7, 0, 1), {"key 25 1"}},
        {"Transport 4", control(5, 4, 0, 1), {"key 30 1"}},
        {"Power", control(4, 0, 0, 1), {}},
        {"a soft key", control(1, 3, 0, 1), {}},
        {"control 5 of section 0", control(0, 5, 0, 4), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The journal grows from case to case, so each case looks only at the lines added since
        // this mark.
        const size_t from = journal_.Lines().size();
        OnWorker([&] { c.event(*units_[0]); });
        EXPECT_EQ(Lines(from), c.lines);
    }
}

// Without a node on surface 0 the keys whose commands run are the "R" and
// page keys, and the soft keys (their own commands); "Power" has no
// handler; everything else is consumed, and nothing reaches a grader.
TEST_F(ColorGraderUnitPersonalityTest, WithoutANodeEveryEventButTheMappedKeysIsConsumed)
{
    std::vector<std::pair<CQVSurfaceControl*, bool>> hooks;  // control, consumed
    // The pointers are collected first and the hooks called later, one by one; true from CallHook
    // means consumed, false that the key's commands go on to run.
    OnWorker([&] {
        const Unit& unit = *units_[0];
        for (int k = 0; k < Unit::kControlCount; ++k) {
            if (k == Unit::kPower)
                continue;
            const bool runsCommands = k < Unit::kRKeyCount || k == Unit::kPageLeft || k == Unit::kPageRight ||
                                      (k >= Unit::kFirstSoftKey && k < Unit::kFirstSoftKey + Unit::kSoftKeyCount);
            hooks.push_back({unit.GetControl(k), !runsCommands});
        }
        for (int i = 0; i < Unit::kSetCount; ++i) {
            hooks.push_back({unit.GetWheel(i), true});
            hooks.push_back({unit.GetTrackball(i), true});
        }
        for (int i = 0; i < Unit::kKnobCount; ++i) {
            hooks.push_back({unit.GetKnob(i), true});
            hooks.push_back({unit.GetKnob(i)->GetCenterSwitch(), true});
        }
    });
    for (const auto& hook : hooks) {
        CQVSurfaceControl* control = hook.first;
        const bool consumed = hook.second;
        SCOPED_TRACE(control->GetName());
        for (const int32_t value : {1, 0}) {
            // Starts from the wrong answer, so a hook that did not run cannot pass.
            bool answer = !consumed;
            OnWorker([&] { answer = control->CallHook(0, value); });
            EXPECT_EQ(answer, consumed) << value;
        }
    }
    bool touch = false;
    OnWorker([&] { touch = units_[0]->GetKnob(3)->CallHook(1, 1); });
    EXPECT_TRUE(touch);
    EXPECT_TRUE(Lines().empty());
    // "Power" keeps no handler: its commands run.
    bool power = true;
    OnWorker([&] { power = units_[0]->GetControl(Unit::kPower)->CallHook(0, 1); });
    EXPECT_FALSE(power);
}

TEST_F(ColorGraderUnitPersonalityTest, TheGraderLightsTheKeyOfItsIndexOnTheUnitWithControls)
{
    // Index 17 stands for entry 22; indices 3 and 45, tried next, stand for no entry and must
    // change no LED.
    OnWorker([&] { personality_->SetKeyLed(17, 1); });
    EXPECT_TRUE(Lit(22)) << "\"Bank3\"";
    OnWorker([&] { personality_->SetSectionKeyLed(3, true); });
    OnWorker([&] { personality_->SetSectionKeyLed(45, true); });
    for (int k = 0; k < Unit::kControlCount; ++k)
        EXPECT_EQ(Lit(k), k == 22) << k;
    OnWorker([&] { personality_->SetKeyLed(17, 0); });
    EXPECT_FALSE(Lit(22));
    EXPECT_FALSE(units_[1]->AreControlsBuilt()) << "the second unit has nothing to light";
    EXPECT_EQ(units_[1]->GetControl(22), nullptr);
}

TEST_F(ColorGraderUnitPersonalityTest, ShiftLeftAloneRaisesTheLayerAndATapKeepsItLatched)
{
    AttachNode();
    // Section 4, control 2 is entry 16, "Shift Left". Its press raises the layer, lights both
    // shift keys and sends the grader key 11.
    Send(4, 2, 1);
    EXPECT_TRUE(IsShiftLayerSet());
    EXPECT_EQ(GetCurrentModifierLayer(), 1);
    EXPECT_TRUE(Lit(Unit::kShiftLeft));
    EXPECT_TRUE(Lit(Unit::kShiftRight));
    EXPECT_EQ(Lines(), std::vector<std::string>{"key 11 1"});
    now_.microseconds += 200'000;  // within the tap time
    Send(4, 2, 0);
    EXPECT_TRUE(IsShiftLayerSet()) << "latched";
    EXPECT_TRUE(Lit(Unit::kShiftLeft));
    EXPECT_EQ(Lines(), std::vector<std::string>{"key 11 1"}) << "nothing sent on the release";
    // Pressed again it stays on while held, and its release lets it go.
    now_.microseconds += 1'000'000;
    Send(4, 2, 1);
    EXPECT_TRUE(IsShiftLayerSet());
    // The grader still counts the key as down from the first press, so the second press sends
    // nothing.
    EXPECT_EQ(Lines(1), std::vector<std::string>{});
    // No time passes between this press and its release, so by length it would be a tap too; but
    // the layer was already latched, so this release drops it, and only now does the grader get
    // its release.
    Send(4, 2, 0);
    EXPECT_FALSE(IsShiftLayerSet());
    EXPECT_FALSE(Lit(Unit::kShiftLeft));
    EXPECT_FALSE(Lit(Unit::kShiftRight));
    EXPECT_EQ(Lines(1), std::vector<std::string>{"key 11 0"});
}

TEST_F(ColorGraderUnitPersonalityTest, Bank3TogglesTheSoftKeyEditMode)
{
    AttachNode();
    // Entry 10 is reached by section 1, control 9, and the press below also makes soft key 4 the
    // last one used.
    const auto command = BindCommand(*units_[0]->GetControl(Unit::kFirstSoftKey + 4));
    Send(1, 9, 1);  // soft key 4: its command runs
    Send(1, 9, 0);
    EXPECT_EQ(command->performed_, 1);
    nodeEvents_.clear();

    Send(3, 4, 1);
    EXPECT_TRUE(personality_->IsEditMode());
    EXPECT_EQ(foreground_, std::vector<std::string>{"save"});
    EXPECT_EQ(shown_, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{14, 4, 0}})) << "on the last soft key";
    Send(3, 4, 0);
    // In edit mode a soft key opens the editor on itself and does not run.
    Send(1, 13, 1);  // soft key 6
    Send(1, 13, 0);
    EXPECT_EQ(command->performed_, 1);
    EXPECT_EQ(shown_.back(), std::make_tuple(14, 6, 0));
    // Key 6 has no command bound, so this press on key 4, which has one, shows that edit mode
    // holds commands back.
    Send(1, 9, 1);
    EXPECT_EQ(command->performed_, 1);
    EXPECT_EQ(shown_.back(), std::make_tuple(14, 4, 0));
    Send(1, 9, 0);
    // Entering the mode, soft key 6, soft key 4 and this bank change each open the editor once,
    // which makes four; outside edit mode the same call further down adds none.
    OnWorker([&] { personality_->ShowSoftKeyBank(1); });
    EXPECT_EQ(shown_.size(), 4u) << "the editor follows the bank";

    Send(3, 4, 1);
    EXPECT_FALSE(personality_->IsEditMode());
    EXPECT_EQ(foreground_, (std::vector<std::string>{"save", "restore"}));
    Send(3, 4, 0);
    // Two presses and two releases of "Bank3" give the four events; the soft keys pressed in
    // between add none.
    EXPECT_EQ(nodeEvents_, (std::vector<int32_t>{88, 88, 88, 88})) << "each press and release";
    EXPECT_TRUE(Lines().empty()) << "\"Bank3\" reaches no grader key";
    OnWorker([&] { personality_->ShowSoftKeyBank(1); });
    EXPECT_EQ(shown_.size(), 4u);
    Send(1, 9, 1);
    EXPECT_EQ(command->performed_, 2);
}

// Made as the application makes it, the personality reaches the settings
// window and the foreground window through what the application publishes.
TEST_F(ColorGraderUnitPersonalityTest, TheEditModeReachesTheApplicationsPublishedWindow)
{
    std::vector<std::tuple<int32_t, int32_t, int32_t>> shown;
    std::vector<std::string> foreground;
    // The worker calls them while the test waits for it.
    PublishShowKeyAssignment(
        [&](int32_t kind, int32_t index, int32_t layer) { shown.emplace_back(kind, index, layer); });
    PublishForegroundWindow({[&] { foreground.push_back("save"); }, [&] { foreground.push_back("restore"); }});
    OnWorker([this] {
        // Only the unit list is replaced here, so the default hooks run and must find what was
        // published above.
        Personality::Environment environment = Personality::DefaultEnvironment();
        environment.units = [this] { return &mine_; };
        // Takes the place of the fixture's personality, whose hooks would record into shown_ and
        // foreground_ instead of the local lists.
        personality_ = std::make_shared<Personality>(std::move(environment));
        SurfacePersonalityRegistry::Instance().Register(personality_);
        personality_->BuildHandlerTable();
    });
    AttachNode();
    Send(1, 9, 1);  // soft key 4
    Send(1, 9, 0);
    Send(3, 4, 1);
    Send(3, 4, 0);
    Send(3, 4, 1);
    Send(3, 4, 0);
    // The published functions refer to local variables, so both are withdrawn before the test
    // ends.
    PublishForegroundWindow({});
    PublishShowKeyAssignment(nullptr);
    EXPECT_EQ(shown, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{14, 4, 0}}));
    EXPECT_EQ(foreground, (std::vector<std::string>{"save", "restore"}));
}

TEST_F(ColorGraderUnitPersonalityTest, ASoftKeyRepeatsWhileHeldOnlyWithARepeatInterval)
{
    auto clock = std::make_shared<DrivenTickClock>();
    // The callback does nothing and the clock is a driven one, so the test looks only at which
    // keys are held and does not depend on real time.
    CAutoRepeatThread repeat([](const std::vector<CQVSurfaceControl*>&) {}, std::make_unique<SharedDrivenClock>(clock));
    ASSERT_EQ(CAutoRepeatThread::Instance(), &repeat);
    CQVSurfaceControlSwitch* plain = units_[0]->GetControl(Unit::kFirstSoftKey);
    CQVSurfaceControlSwitch* repeating = units_[0]->GetControl(Unit::kFirstSoftKey + 1);
    OnWorker([&] {
        repeating->SetRepeatFrequency(100, 0);
        repeating->SetRepeatDelay(300, 0);
    });
    const auto command = BindCommand(*plain);
    Send(1, 3, 1);  // soft key 0
    // Key 0 has no repeat interval: its command still runs once, but it is not held for repeating.
    EXPECT_EQ(repeat.HeldCount(), 0u);
    EXPECT_EQ(command->performed_, 1);
    Send(1, 3, 0);
    Send(1, 4, 1);  // soft key 1
    EXPECT_EQ(repeat.HeldCount(), 1u);
    Send(1, 4, 0);
    EXPECT_EQ(repeat.HeldCount(), 0u);
    EXPECT_EQ(personality_->GetLastSoftKey(), 1);
}

TEST_F(ColorGraderUnitPersonalityTest, TicksPerRevolutionReachEveryNodesGrader)
{
    AttachNode();
    // Only the first unit gets 400; the second keeps its start value of 1, which gives the last
    // pair of lines. It is visited although it has no controls.
    units_[0]->SetTicks(400);
    OnWorker([&] { personality_->RefreshUnit(); });
    // Each colour unit in turn: the rings keep information word 7 (1).
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ring ticks 1", "ball ticks 400", "ring ticks 1", "ball ticks 1"}));
}

TEST_F(ColorGraderUnitPersonalityTest, TheApplicationKeyLightsWhileItSwitches)
{
    // No node is attached in this test, so the key has to work without one.
    Send(4, 1, 1);
    EXPECT_TRUE(Lit(Unit::kApplication));
    EXPECT_TRUE(IsApplicationSwitcherActive());
    Send(4, 1, 0);
    EXPECT_FALSE(Lit(Unit::kApplication));
    EXPECT_FALSE(IsApplicationSwitcherActive());
    EXPECT_EQ(injector_->sequences.size(), 2u) << "Alt and Tab down and Tab up, then Alt up";
}

TEST_F(ColorGraderUnitPersonalityTest, TheSectionModeIsTheGradersModeKeyWhileANodeIsAttached)
{
    // The mode is set while no node exists; it is kept, though GetSectionMode answers 0 until a
    // node is attached and then gives 2.
    OnWorker([&] { personality_->ApplyModeKey(2); });
    // Starts at -1 so that the 0 below can only come from GetSectionMode.
    int32_t mode = -1;
    OnWorker([&] { mode = personality_->GetSectionMode(); });
    EXPECT_EQ(mode, 0) << "no node";
    AttachNode();
    OnWorker([&] { mode = personality_->GetSectionMode(); });
    EXPECT_EQ(mode, 2);
}

}  // namespace
