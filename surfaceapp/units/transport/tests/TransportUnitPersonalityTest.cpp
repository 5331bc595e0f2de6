// The transport unit personality on real transport units in the control
// model (events enter through the unit as the link hands them on), with a
// node manager whose events are recorded and a recording injector: the
// numeric pad's key injection and "SHOW" mode, the wheels in custom-key
// function, the application switcher on the jog, the display mode and the
// remembered functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/KyThread.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/tests/PersonalityTestKit.h"
#include "surfaceapp/units/transport/SurfaceInfoTU.h"
#include "surfaceapp/units/transport/TransportUnitPersonality.h"
#include "surfaceapp/units/transport/src/CTransportUnitOLedWindow.h"

namespace {

using PersonalityTestKit::RecordingInjector;

constexpr uint32_t kSoftKeySection = 1;
constexpr uint32_t kPadSection = 2;
constexpr uint32_t kWheelSection = 3;
constexpr uint32_t kSwitchSection = 4;
constexpr uint32_t kShowControl = 12;
constexpr uint32_t kEnterControl = 15;

// A transport unit whose information block the test sets.
class TestTransportUnit : public SurfaceInfoTU {
public:
    explicit TestTransportUnit(const std::string& label)
        : SurfaceInfoTU("VO Rizizavuv Evi (" + label + ")", "MAC:00-1A-2B-3C-4D-" + label, KySocketAddress())
    {}
    void SetShuttleSteps(uint16_t w9) { SetInfoWord(9, w9); }
    // The jog's value A, which its assignable-knob and monitor turns are
    // divided by.
    void SetJogValueA(uint16_t w7) { SetInfoWord(7, w7); }

private:
    void SetInfoWord(size_t index, uint16_t value)
    {
        tUnitInfo info = GetUnitInfo();
        info.w[index] = value;
        SetUnitInfo(info);
    }
};

CKeyRecord Key(uint32_t flags, uint16_t virtualKey)
{
    return CKeyRecord{flags, 0, 0, virtualKey};
}

class TransportUnitPersonalityTest : public ::testing::Test {
protected:
    TransportUnitPersonalityTest()
    {
        ShiftLatch() = LatchState([this] { return now_; });
        SetShiftLayerFlag(false);
        SetCurrentModifierLayer(0);
        SetApplicationSwitcherActive(false);
        TransportUnitPersonality::ResetWheelAccumulator();
        SurfacePersonalityRegistry::Delete();
        SurfacePersonalityRegistry::Instance();
        SetCurrentWorkstationInjector(injector_);
        CQV2Surface::SetCurrent(&root_);
        nodes_ = std::make_unique<CKyNodeManager>(
            CNodeManagerSettings{NodeTest::FakeMakers(journal_, {CSectionKind::Monitor, CSectionKind::AssignableKnob,
                                                                 CSectionKind::EditControl, CSectionKind::Transport}),
                                 "", nullptr});
        events_ =
            nodes_->ConnectNodeEvents([this](int32_t, int32_t code, int32_t, int32_t) { nodeEvents_.push_back(code); });
        for (int i = 0; i < 2; ++i) {
            units_.push_back(std::make_shared<TestTransportUnit>(i == 0 ? "5E" : "5F"));
            units_.back()->SetSelf(units_.back());
            mine_.Add(units_.back());
            units_.back()->BuildControls(i);
        }
        personality_ = std::make_shared<TransportUnitPersonality>(Environment());
        SurfacePersonalityRegistry::Instance().Register(personality_);
        personality_->BuildHandlerTable();
        injector_->sequences.clear();
    }
    ~TransportUnitPersonalityTest() override
    {
        for (const auto& unit : units_)
            unit->RemoveControls();
        SurfacePersonalityRegistry::Delete();
        personality_.reset();
        events_ = {};
        nodes_.reset();
        CQV2Surface::SetCurrent(nullptr);
        SetCurrentWorkstationInjector(nullptr);
        ShiftLatch() = LatchState();
        SetShiftLayerFlag(false);
        SetCurrentModifierLayer(0);
        SetApplicationSwitcherActive(false);
    }

    TransportUnitPersonality::Environment Environment(std::string scaling = std::string())
    {
        TransportUnitPersonality::Environment environment = TransportUnitPersonality::DefaultEnvironment();
        environment.units = [this] { return &mine_; };
        environment.wheelSensitivity = [this](int32_t) { return sensitivity_; };
        environment.focusedApplication = [this] { return focused_; };
        environment.showKeyAssignment = [this](int32_t kind, int32_t index, int32_t layer) {
            shownKeys_.push_back({kind, index, layer});
        };
        environment.saveForegroundWindow = [this] { foreground_.push_back("save"); };
        environment.restoreForegroundWindow = [this] { foreground_.push_back("restore"); };
        environment.jogScalingText = [scaling] { return scaling; };
        environment.clock = [this] { return now_; };
        environment.pause = [this](int32_t milliseconds) { journal_.Add("pause " + std::to_string(milliseconds)); };
        return environment;
    }

    void Send(uint32_t section, uint32_t control, int32_t value, uint32_t primitive = 0)
    {
        units_[0]->OnControl(section, control, primitive, value, 0);
    }
    // A press and a release within the tap time, a second later than the last.
    void Tap(uint32_t section, uint32_t control)
    {
        now_.microseconds += 1'000'000;
        Send(section, control, 1);
        Send(section, control, 0);
    }
    void Jog(int32_t value) { units_[0]->OnWheel(kWheelSection, 0, 0, value, 0); }
    // An application with a monitor and an assignable-knob section gets the
    // focus, so that its node serves every surface.
    void AttachNode()
    {
        nodes_->AssignNode(std::make_unique<NodeTest::FakeAppNode>(appState_), NodeTest::App("ws1", u"Editor", 7), 0);
        ASSERT_NE(nodes_->GetFocusedNode(), nullptr);
        nodes_->GetFocusedNode()->Activate();
        journal_.Clear();
    }
    // The journal's lines of the node's monitor and assignable-knob sections,
    // taken out.
    std::vector<std::string> TakeKnobLines()
    {
        const std::vector<std::string> lines = journal_.LinesStartingWith({"Monitor ", "Assignable Knob "});
        journal_.Clear();
        return lines;
    }
    void Shuttle(int32_t value) { Send(kWheelSection, 1, value); }
    // The journal's lines of the node's edit controller and transport
    // sections and of the worker's pauses, taken out.
    std::vector<std::string> TakeEditLines()
    {
        const std::vector<std::string> lines = journal_.LinesStartingWith({"Edit Controller ", "Transport ", "pause "});
        journal_.Clear();
        return lines;
    }

    CQVSurfaceControlSmartSwitch* WheelChild(int i) const { return root_.GetTransportWheelSection()->GetKey(i); }
    // Presses (+(i + 1)) and releases (-(i + 1)) of "TU Wheel" children
    // from first on, which the hooks then consume.
    void WatchWheelChildren(int first)
    {
        for (int i = first; i < 52; ++i)
            WheelChild(i)->SetHook(0, [this, i](int32_t value, int32_t) {
                wheelPresses_.push_back(value != 0 ? i + 1 : -(i + 1));
                return true;
            });
    }
    // Binds a counting command to the press slot of the key.
    std::shared_ptr<CommandTest::CountingCommand> BindCommand(CQVSurfaceControl& key)
    {
        auto set = std::make_shared<CQVCommandSet>(&key, 2);
        auto command = std::make_shared<CommandTest::CountingCommand>();
        set->SetCommand(1, command, false);
        key.SetCommandSet(0, set, 0);
        return command;
    }

    CQV2Surface root_;
    QV2SurfaceList mine_;
    std::vector<std::shared_ptr<TestTransportUnit>> units_;
    std::shared_ptr<RecordingInjector> injector_ = std::make_shared<RecordingInjector>();
    NodeTest::Journal journal_;
    std::shared_ptr<NodeTest::AppNodeState> appState_ = std::make_shared<NodeTest::AppNodeState>();
    std::unique_ptr<CKyNodeManager> nodes_;
    CNodeEventConnection events_;
    std::vector<int32_t> nodeEvents_;
    std::shared_ptr<TransportUnitPersonality> personality_;
    float sensitivity_ = 0;
    KyTime now_{1};
    std::optional<CAppInfo> focused_;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> shownKeys_;
    std::vector<std::string> foreground_;
    std::vector<int> wheelPresses_;
};

TEST_F(TransportUnitPersonalityTest, PadKeysWithoutCommandsSendTheirKeysToTheWorkstation)
{
    const uint16_t virtualKeys[16] = {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67,
                                      0x68, 0x69, 0x6D, 0x6B, 0,    0x6E, 0x6A, 0x0D};
    for (uint32_t h = 0; h < 16; ++h) {
        if (h == kShowControl)
            continue;
        SCOPED_TRACE(h);
        injector_->sequences.clear();
        Tap(kPadSection, h);
        // The Return key is an extended key: flags bit 0; bit 1 a release.
        const uint32_t extended = h == kEnterControl ? 1u : 0u;
        const std::vector<std::vector<CKeyRecord>> expected = {{Key(extended, virtualKeys[h])},
                                                               {Key(extended | 2u, virtualKeys[h])}};
        EXPECT_EQ(injector_->sequences, expected);
        EXPECT_EQ(personality_->GetLastKey(), std::make_tuple(11, NumpadKeyFromControl(h), 0));
    }
}

TEST_F(TransportUnitPersonalityTest, APadKeyWithCommandsRunsThemAndSendsNothing)
{
    const auto command = BindCommand(*units_[0]->GetPadKey(3));
    Send(kPadSection, 3, 1);
    EXPECT_EQ(command->performed_, 1);
    EXPECT_TRUE(injector_->sequences.empty());
}

TEST_F(TransportUnitPersonalityTest, ShowModeShowsWhatKeysCarryInsteadOfRunningThem)
{
    personality_->SetWheelFunction(0, TransportUnitPersonality::kFunctionMonitor);
    ASSERT_EQ(personality_->GetDisplayMode(), TransportUnitPersonality::kDisplayMonitor);
    Tap(kSoftKeySection, 4);
    nodeEvents_.clear();

    // A tap turns it on: the settings window shows the key last operated.
    Tap(kPadSection, kShowControl);
    EXPECT_TRUE(personality_->IsShowMode());
    EXPECT_EQ(personality_->GetDisplayMode(), TransportUnitPersonality::kDisplayShow);
    EXPECT_EQ(nodeEvents_, (std::vector<int32_t>{80}));
    EXPECT_EQ(foreground_, (std::vector<std::string>{"save"}));
    EXPECT_EQ(shownKeys_, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{10, 4, 0}}));

    // A pad key without commands shows its keypad label and sends nothing.
    Send(kPadSection, kEnterControl, 1);
    EXPECT_TRUE(injector_->sequences.empty());
    EXPECT_EQ(personality_->GetShownLabel()->GetText(), u"Keypad ENTER");
    EXPECT_EQ(nodeEvents_.back(), 81);
    EXPECT_EQ(shownKeys_.back(), std::make_tuple(11, 15, 0));
    Send(kPadSection, kEnterControl, 0);
    EXPECT_TRUE(injector_->sequences.empty());

    // Keys with commands show their own label and do not run them.
    CQV_LCDLabel play(u"Play", 12);
    CQVSurfaceControlSmartSwitch* pad = units_[0]->GetPadKey(0);
    pad->SetLayerLabels({&play}, 0);
    const auto padCommand = BindCommand(*pad);
    Send(kPadSection, 0, 1);
    EXPECT_EQ(padCommand->performed_, 0);
    EXPECT_EQ(personality_->GetShownLabel(), &play);
    const auto softCommand = BindCommand(*units_[0]->GetSoftKey(2));
    Send(kSoftKeySection, 2, 1);
    EXPECT_EQ(softCommand->performed_, 0);
    EXPECT_EQ(shownKeys_.back(), std::make_tuple(10, 2, 0));
    EXPECT_EQ(personality_->GetShownLabel()->GetText(), u"") << "a key without labels shows the empty label";

    // A second tap turns it off: the display mode and the foreground come back.
    Tap(kPadSection, kShowControl);
    EXPECT_FALSE(personality_->IsShowMode());
    EXPECT_EQ(personality_->GetDisplayMode(), TransportUnitPersonality::kDisplayMonitor);
    EXPECT_EQ(foreground_, (std::vector<std::string>{"save", "restore"}));
    Send(kPadSection, 0, 1);
    EXPECT_EQ(padCommand->performed_, 1);
    Send(kPadSection, 1, 1);
    EXPECT_EQ(injector_->sequences.size(), 1u);
}

TEST_F(TransportUnitPersonalityTest, TheDisplayFollowsShowModeAndKeepsACopyOfTheShownLabel)
{
    SetMainThreadId();
    CTransportUnitOLedWindow window(nullptr, personality_);
    ASSERT_TRUE(window.CreateDefault(1));
    const std::shared_ptr<CTransportUnitOLedView> page = window.GetPage();
    ASSERT_NE(page, nullptr);
    const auto shows = [&](CQDViewless* item) {
        const std::vector<CQDViewless*> items = page->GetItems();
        return std::find(items.begin(), items.end(), item) != items.end();
    };

    Tap(kPadSection, kShowControl);
    ASSERT_EQ(page->GetDisplayMode(), CTransportUnitOLedView::kModeShowFunction);
    EXPECT_EQ(page->FunctionText().GetText(), u"Press any key\nto show function.");
    EXPECT_FALSE(page->LockIcon().IsVisible());

    // A key whose label is text shows its name alone.
    auto label = std::make_unique<CQV_LCDLabel>(u"Play", 12);
    CQVSurfaceControlSmartSwitch* pad = units_[0]->GetPadKey(0);
    pad->SetLayerLabels({label.get()}, 0);
    BindCommand(*pad);
    Send(kPadSection, 0, 1);
    EXPECT_EQ(page->FunctionText().GetText(), u"Play");
    EXPECT_TRUE(shows(&page->FunctionText()));
    EXPECT_FALSE(shows(&page->FunctionIcon()));
    Send(kPadSection, 0, 0);

    // An icon label shows its icon alone.
    label->SetLayout(CQV_LCDLabel::kIcon);
    Send(kPadSection, 0, 1);
    EXPECT_TRUE(shows(&page->FunctionIcon()));
    EXPECT_FALSE(shows(&page->FunctionText()));
    Send(kPadSection, 0, 0);

    // The set applied again frees the label while its function shows: the
    // page draws its copy (ASan would see a read of the freed label).
    label->SetLayout(CQV_LCDLabel::kText);
    Send(kPadSection, 0, 1);
    pad->SetLayerLabels({}, 0);
    label.reset();
    for (int i = 0; i < CQDWindow::kTicksPerFlush; ++i)
        window.Draw(CQDWindow::kDrawTick);
    EXPECT_EQ(page->FunctionText().GetText(), u"Play");

    // Leaving shows the counters again.
    Tap(kPadSection, kShowControl);
    EXPECT_EQ(page->GetDisplayMode(), CTransportUnitOLedView::kModeCounters);
    EXPECT_TRUE(shows(&page->TimecodeLine()));
    window.Close();
}

TEST_F(TransportUnitPersonalityTest, TheJogInCustomKeyFunctionPressesOneStepKeyPerEvent)
{
    WatchWheelChildren(7);
    personality_->SetWheelFunction(0, TransportUnitPersonality::kFunctionCustomKeys);
    Jog(100);
    Jog(-40);
    EXPECT_EQ(wheelPresses_, (std::vector<int>{8, -8, 9, -9}));

    // Sensitivity 0 less the scaling offset 0.9: one step per 2^3.6 (about
    // 12.1) counts, the remainder carried to the next event.
    TransportUnitPersonality::ResetWheelAccumulator();
    wheelPresses_.clear();
    for (int i = 0; i < 12; ++i)
        Jog(1);
    EXPECT_TRUE(wheelPresses_.empty());
    Jog(1);
    EXPECT_EQ(wheelPresses_, (std::vector<int>{8, -8}));

    // Without a function the jog does nothing.
    wheelPresses_.clear();
    personality_->SetWheelFunction(0, TransportUnitPersonality::kFunctionNone);
    Jog(100);
    EXPECT_TRUE(wheelPresses_.empty());
}

TEST_F(TransportUnitPersonalityTest, WithTheApplicationKeyHeldTheJogStepsTheSwitcherPerThirtyTwoCounts)
{
    const std::vector<CKeyRecord> tab = {Key(0, 0x09), Key(2, 0x09)};
    Send(kSwitchSection, 1, 1);
    ASSERT_TRUE(IsApplicationSwitcherActive());
    injector_->sequences.clear();
    Jog(32);
    Jog(32);
    EXPECT_EQ(injector_->sequences, (std::vector<std::vector<CKeyRecord>>{tab, tab}));
    injector_->sequences.clear();
    Jog(64);
    EXPECT_EQ(injector_->sequences, (std::vector<std::vector<CKeyRecord>>{tab}));
    injector_->sequences.clear();
    Jog(-16);
    Jog(-16);
    EXPECT_EQ(injector_->sequences.size(), 1u) << "backward: Shift and Tab";
    Send(kSwitchSection, 1, 0);
    EXPECT_FALSE(IsApplicationSwitcherActive());
}

TEST_F(TransportUnitPersonalityTest, ShuttlePositionsInCustomKeyFunction)
{
    units_[0]->SetShuttleSteps(14);
    struct Row {
        int32_t value, position;
    };
    const Row rows[] = {{14, 7}, {1, 1}, {0, 0}, {-1, -1}, {-14, -7}, {4, 2}, {100, 7}, {-100, -7}};
    for (const Row& row : rows)
        EXPECT_EQ(personality_->ShuttlePositionFor(0, row.value), row.position) << row.value;
    sensitivity_ = 1;  // t = 2: value × 3
    EXPECT_EQ(personality_->ShuttlePositionFor(0, 2), 3);
    units_[0]->SetShuttleSteps(0);
    EXPECT_EQ(personality_->ShuttlePositionFor(0, 14), 0) << "no steps: the shuttle stays in the centre";
}

TEST_F(TransportUnitPersonalityTest, TheShuttleMovesThroughItsPositionKeys)
{
    units_[0]->SetShuttleSteps(14);
    WatchWheelChildren(7);
    personality_->SetWheelFunction(1, TransportUnitPersonality::kFunctionCustomKeys);
    // 0 to 2: release 16, press 18, then 45 and 46 pressed and released.
    Shuttle(4);
    EXPECT_EQ(personality_->GetShuttlePosition(), 2);
    EXPECT_EQ(wheelPresses_, (std::vector<int>{-17, 19, 46, -46, 47, -47}));
    // And back: release 18, press 16, then 43 and 44.
    wheelPresses_.clear();
    Shuttle(0);
    EXPECT_EQ(wheelPresses_, (std::vector<int>{-19, 17, 44, -44, 45, -45}));
    // Below the centre: 31 and 32 on the way down, 29 on the way up.
    wheelPresses_.clear();
    Shuttle(-4);
    EXPECT_EQ(wheelPresses_, (std::vector<int>{-17, 15, 32, -32, 33, -33}));
    wheelPresses_.clear();
    Shuttle(-1);
    EXPECT_EQ(wheelPresses_, (std::vector<int>{-15, 16, 30, -30}));
    // The same position again presses nothing.
    wheelPresses_.clear();
    Shuttle(-1);
    EXPECT_TRUE(wheelPresses_.empty());
}

TEST_F(TransportUnitPersonalityTest, WheelFunctionsSetTheDisplayMode)
{
    struct Row {
        int32_t wheel, function, other, mode;
    };
    const Row rows[] = {
        {0, 0, 3, 2}, {0, 1, 2, 1}, {0, -1, 0, 0}, {1, 2, -1, 1}, {1, 3, 2, 2}, {1, 1, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.wheel << " " << row.function << " " << row.other);
        personality_->SetWheelFunction(1 - row.wheel, row.other);
        nodeEvents_.clear();
        personality_->SetWheelFunction(row.wheel, row.function);
        EXPECT_EQ(personality_->GetDisplayMode(), row.mode);
        EXPECT_EQ(nodeEvents_, (std::vector<int32_t>{80}));
    }
    // A function outside the known ones keeps the display mode.
    personality_->SetWheelFunction(0, 9);
    EXPECT_EQ(personality_->GetDisplayMode(), 0);
    EXPECT_EQ(personality_->GetJogFunction(), 9);
}

TEST_F(TransportUnitPersonalityTest, RequestsOfTheApplicationSetTheDisplayModeForTheirFunction)
{
    personality_->RequestModeA();
    personality_->RequestModeB();
    EXPECT_TRUE(nodeEvents_.empty()) << "neither wheel has the function";
    personality_->SetWheelFunction(1, TransportUnitPersonality::kFunctionAssignableKnob);
    personality_->SetWheelFunction(0, TransportUnitPersonality::kFunctionMonitor);
    nodeEvents_.clear();
    personality_->RequestModeA();
    EXPECT_EQ(personality_->GetDisplayMode(), 1);
    EXPECT_EQ(nodeEvents_, (std::vector<int32_t>{80, 44}));
    nodeEvents_.clear();
    personality_->RequestModeA();
    EXPECT_EQ(nodeEvents_, (std::vector<int32_t>{44})) << "no change, no display event";
    nodeEvents_.clear();
    personality_->RequestModeB();
    EXPECT_EQ(personality_->GetDisplayMode(), 2);
    EXPECT_EQ(nodeEvents_, (std::vector<int32_t>{80, 41}));
}

TEST_F(TransportUnitPersonalityTest, FunctionsAreRememberedPerApplication)
{
    CAppInfo editor{"host", u"Editor", 10, u""};
    CAppInfo other{"host", u"Other", 11, u""};
    CQV_LCDLabel scrub(u"Scrub", 12);
    CQV_LCDLabel zoom(u"Zoom", 12);
    units_[0]->GetWheelKey(0)->SetLayerLabels({&scrub}, 0);
    units_[0]->GetWheelKey(1)->SetLayerLabels({&zoom}, 0);

    focused_ = editor;
    Tap(kWheelSection, 3);  // "WheelSoftKey2"
    personality_->RememberFunction(5);
    Tap(kWheelSection, 2);  // "WheelSoftKey1"
    personality_->RememberFunction(2);
    personality_->RememberFunction(-1);
    EXPECT_EQ(personality_->GetRememberedFunctionName(), u"") << "the jog has no function";
    personality_->SetWheelFunction(0, TransportUnitPersonality::kFunctionEdit);
    EXPECT_EQ(personality_->GetRememberedFunctionName(), u"Scrub") << "the lowest key from 0";
    focused_ = other;
    EXPECT_EQ(personality_->GetRememberedFunctionName(), u"");
    focused_ = editor;
    personality_->ForgetApplication(editor);
    EXPECT_EQ(personality_->GetRememberedFunctionName(), u"");
    EXPECT_EQ(personality_->GetCurrentLabel()->GetText(), u"");
}

// By default the focused application is the focused node's: without one
// nothing is remembered.
TEST_F(TransportUnitPersonalityTest, TheFocusedNodesApplicationHoldsTheRememberedFunctions)
{
    TransportUnitPersonality::Environment environment = Environment();
    environment.focusedApplication = TransportUnitPersonality::DefaultEnvironment().focusedApplication;
    const auto personality = std::make_shared<TransportUnitPersonality>(environment);
    personality->BuildHandlerTable();
    personality->SetWheelFunction(0, TransportUnitPersonality::kFunctionEdit);
    CQV_LCDLabel scrub(u"Scrub", 12);
    units_[0]->GetWheelKey(0)->SetLayerLabels({&scrub}, 0);
    Tap(kWheelSection, 2);  // "WheelSoftKey1"
    personality->RememberFunction(1);
    AttachNode();
    EXPECT_EQ(personality->GetRememberedFunctionName(), u"") << "nothing had the focus";
    personality->RememberFunction(1);
    EXPECT_EQ(personality->GetRememberedFunctionName(), u"Scrub");
    personality->ForgetApplication(NodeTest::App("ws1", u"Editor", 7));
    EXPECT_EQ(personality->GetRememberedFunctionName(), u"");
}

TEST_F(TransportUnitPersonalityTest, ShiftLeftLatchesTheShiftLayer)
{
    Tap(kSwitchSection, 2);
    EXPECT_TRUE(IsShiftLayerSet());
    EXPECT_EQ(GetCurrentModifierLayer(), 1);
    Tap(kSwitchSection, 3);
    EXPECT_FALSE(IsShiftLayerSet()) << "control 3 is the same key";
    EXPECT_EQ(GetCurrentModifierLayer(), 0);
}

TEST_F(TransportUnitPersonalityTest, TheSecondTransportUnitHasNoHandlers)
{
    units_[1]->OnControl(kPadSection, 7, 0, 1, 0);
    EXPECT_TRUE(injector_->sequences.empty());
    EXPECT_EQ(personality_->GetUnitCount(), 2);
}

// The node colours a key of a transport section by the section's
// registration index: a key that shows labels takes the colour, a plain one
// does not, and the LED goes off either way.
TEST_F(TransportUnitPersonalityTest, TheNodeColoursTheKeysThatShowColours)
{
    ModelTest::RecordingAdapter adapter;
    const tLedColour colour{200, 100, 0, 0};
    int32_t wheelSection = -1;
    for (int32_t i = 0; i < root_.GetSectionCount(); ++i)
        if (root_.GetSection(i) == root_.GetTransportWheelSection())
            wheelSection = i;
    ASSERT_GE(wheelSection, 0);
    const struct {
        int key;
        bool coloured;
    } rows[] = {{0, true}, {6, true}, {7, false}, {51, false}};
    for (const auto& row : rows) {
        adapter.colours_.clear();
        adapter.leds_.clear();
        personality_->SetWheelKeyColour(wheelSection, row.key, colour);
        const CQVSurfaceControl* led = WheelChild(row.key)->GetLed();
        if (row.coloured) {
            ASSERT_EQ(adapter.colours_.size(), 1u) << "key " << row.key;
            EXPECT_EQ(adapter.colours_[0].first, led) << "key " << row.key;
            EXPECT_EQ(adapter.colours_[0].second, colour) << "key " << row.key;
        } else {
            EXPECT_TRUE(adapter.colours_.empty()) << "the plain key " << row.key << " took a colour";
        }
        ASSERT_EQ(adapter.leds_.size(), 1u) << "key " << row.key;
        EXPECT_EQ(adapter.leds_[0].led, led) << "key " << row.key;
        EXPECT_FALSE(adapter.leds_[0].on) << "key " << row.key;
    }
    adapter.colours_.clear();
    adapter.leds_.clear();
    personality_->SetWheelKeyColour(wheelSection, 54, colour);
    personality_->SetWheelKeyColour(root_.GetSectionCount(), 0, colour);
    personality_->SetWheelKeyColour(-1, 0, colour);
    EXPECT_TRUE(adapter.colours_.empty());
    EXPECT_TRUE(adapter.leds_.empty()) << "a key or section that does not exist was driven";
}

// A sensitivity far out of range makes the scaled delta too large for an
// integer, or infinite: the step is held to the largest one in the
// direction turned, nothing carries over to the next event, and the next
// event at an ordinary sensitivity scales as usual.
TEST_F(TransportUnitPersonalityTest, WheelDeltasFarOutOfRangeAreHeldToTheLargestStep)
{
    const struct {
        float sensitivity;
        int32_t delta;
        int32_t scaled;
    } rows[] = {
        // 2^40 counts per count.
        {10, 1, 255},
        {10, -1, -255},
        // Past the largest float.
        {31.9f, 200, 255},
        {31.9f, -200, -255},
        // One for one again.
        {0, 3, 3},
    };
    for (const auto& row : rows) {
        sensitivity_ = row.sensitivity;
        EXPECT_EQ(personality_->ScaleWheelDelta(2, TransportUnitPersonality::kFunctionAssignableKnob, row.delta),
                  row.scaled)
            << row.sensitivity << " " << row.delta;
        EXPECT_EQ(TransportUnitPersonality::GetWheelAccumulator(), 0.0f) << row.sensitivity << " " << row.delta;
    }
}

TEST(TransportUnitScalingTest, TheRegistryValueSetsTheJogScalingOffset)
{
    struct Row {
        const char* text;
        float offset;
    };
    const Row rows[] = {{"1.5", 1.5f}, {"0.25 ", 0.25f}, {"", 0.9f}, {"fast", 0.9f}, {"2x", 0.9f}};
    for (const Row& row : rows) {
        TransportUnitPersonality::Environment environment = TransportUnitPersonality::DefaultEnvironment();
        environment.jogScalingText = [&row] { return std::string(row.text); };
        TransportUnitPersonality personality(environment);
        EXPECT_FLOAT_EQ(TransportUnitPersonality::GetJogScalingOffset(), row.offset) << row.text;
    }
}

// The jog (sensitivity 0: deltas pass unchanged) turns the assignable knob
// or the monitor's main level of the transport surface's node, divided by
// the unit's jog value A; without a node, or in the custom-key function,
// the sections hear nothing.
TEST_F(TransportUnitPersonalityTest, TheJogTurnsTheAssignableKnobOrTheMainLevel)
{
    units_[0]->SetJogValueA(120);
    personality_->SetWheelFunction(0, TransportUnitPersonality::kFunctionAssignableKnob);
    Jog(3);
    EXPECT_EQ(TakeKnobLines(), std::vector<std::string>{}) << "no node";
    AttachNode();
    struct Case {
        int32_t function;
        int32_t value;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {TransportUnitPersonality::kFunctionAssignableKnob, 3, {"Assignable Knob knob 3 120"}},
        {TransportUnitPersonality::kFunctionAssignableKnob, -4, {"Assignable Knob knob -4 120"}},
        {TransportUnitPersonality::kFunctionMonitor, 2, {"Monitor main 2 120"}},
        {TransportUnitPersonality::kFunctionNone, 2, {}},
        {TransportUnitPersonality::kFunctionCustomKeys, 40, {}},
    };
    for (const Case& c : cases) {
        personality_->SetWheelFunction(0, c.function);
        TransportUnitPersonality::ResetWheelAccumulator();
        Jog(c.value);
        EXPECT_EQ(TakeKnobLines(), c.lines) << c.function << " " << c.value;
    }
}

// The shuttle reports its position; it turns by the change since the last
// event, over twice the unit's shuttle steps: the focused node's assignable
// knob, or the monitor's main level with the shuttle's acceleration.
TEST_F(TransportUnitPersonalityTest, TheShuttleTurnsTheAssignableKnobOrTheMainLevelByItsChange)
{
    units_[0]->SetShuttleSteps(14);
    AttachNode();
    personality_->SetWheelFunction(1, TransportUnitPersonality::kFunctionAssignableKnob);
    Shuttle(3);
    Shuttle(5);
    Shuttle(5);
    EXPECT_EQ(TakeKnobLines(), (std::vector<std::string>{"Assignable Knob knob 3 28", "Assignable Knob knob 2 28"}));
    personality_->SetWheelFunction(1, TransportUnitPersonality::kFunctionMonitor);
    Shuttle(0);
    EXPECT_EQ(TakeKnobLines(), std::vector<std::string>{"Monitor monitor 6 -5 28 accelerated"});
}

// A start/stop key of a wheel on the assignable knob pushes it on press and
// lets it go on release, telling every surface each time; a wheel in
// another function pushes nothing. The key's commands run either way.
TEST_F(TransportUnitPersonalityTest, StartStopKeysPushTheAssignableKnobOfTheirWheel)
{
    AttachNode();
    constexpr uint32_t kStartStopPrimitive = 1;
    personality_->SetWheelFunction(0, TransportUnitPersonality::kFunctionAssignableKnob);
    personality_->SetWheelFunction(1, TransportUnitPersonality::kFunctionCustomKeys);
    nodeEvents_.clear();
    for (uint32_t wheel : {0u, 1u}) {
        Send(kWheelSection, wheel, 1, kStartStopPrimitive);
        Send(kWheelSection, wheel, 0, kStartStopPrimitive);
    }
    EXPECT_EQ(TakeKnobLines(), (std::vector<std::string>{"Assignable Knob push down", "Assignable Knob push up"}));
    EXPECT_EQ(nodeEvents_, (std::vector<int32_t>{TransportUnitPersonality::kEventAssignableKnob,
                                                 TransportUnitPersonality::kEventAssignableKnob}));
    EXPECT_FALSE(units_[0]->GetUnitSwitch(SurfaceInfoTU::kJogStartStopSwitch)->CallHook(0, 0));
    journal_.Clear();

    personality_->SetWheelFunction(0, TransportUnitPersonality::kFunctionMonitor);
    personality_->SetWheelFunction(1, TransportUnitPersonality::kFunctionAssignableKnob);
    Send(kWheelSection, 0, 1, kStartStopPrimitive);
    Send(kWheelSection, 1, 1, kStartStopPrimitive);
    EXPECT_EQ(TakeKnobLines(), std::vector<std::string>{"Assignable Knob push down"}) << "the shuttle's only";
}

// The transport unit's jog and shuttle wheels registered with the wheel
// modes for one test.
class RegisteredWheels {
public:
    explicit RegisteredWheels(SurfaceInfoTU& unit) : unit_(unit) { unit_.RegisterWheels(); }
    ~RegisteredWheels() { unit_.UnregisterWheels(); }
    RegisteredWheels(const RegisteredWheels&) = delete;
    RegisteredWheels& operator=(const RegisteredWheels&) = delete;

    // The wheel (0 jog, 1 shuttle) shows the application function `name`,
    // or nothing for null.
    static void Show(uint32_t wheel, const char16_t* name)
    {
        CWheelMode mode;
        if (name != nullptr) {
            mode.function = CWheelMode::kApplicationFunction;
            mode.name = name;
        }
        CWheelModeMonitor::FindMonitor(CWheelModeWheelID::Make(SurfaceInfoTU::kType, 0, wheel))->SetMode(mode, false);
    }

private:
    SurfaceInfoTU& unit_;
};

// The shuttle in edit function turns the left edit controller of the
// transport surface's node by its change, while the wheel shows a mode. In
// the node's edit mode 1 it turns slower and moves in eighths of its range
// counted from the centre. Back in the centre it stops playback when its
// mode is the controller's shuttle function: two selections of the stop
// function a pause apart, or in edit mode 2 the transport's stop switch.
TEST_F(TransportUnitPersonalityTest, TheShuttleInEditFunctionTurnsTheEditControllerAndStopsAtTheCentre)
{
    struct Step {
        int32_t value;
        std::vector<std::string> lines;
    };
    struct Case {
        const char* name;
        int32_t editMode;
        const char16_t* wheelMode;  // null: none
        std::vector<Step> steps;
    };
    const std::vector<std::string> stop = {"Edit Controller select 5", "pause 100", "Edit Controller select 5"};
    const Case cases[] = {
        {"plain",
         0,
         u"*/Shuttle",
         {{3, {"Edit Controller wheel 3"}},
          {5, {"Edit Controller wheel 2"}},
          {0, {"Edit Controller wheel -5", stop[0], stop[1], stop[2]}}}},
        // Each turn alone (g = 2^1.6): 9 turns 2, so the step is 9 / 3 + 1 =
        // 4; 1 turns nothing; -12 turns -3, so the step is -2 / 3 - 1 = -1,
        // 5 down; 2 turns nothing, yet the centre stops.
        {"steps",
         1,
         u"*/Shuttle",
         {{9, {"Edit Controller wheel 4"}}, {10, {}}, {-2, {"Edit Controller wheel -5"}}, {0, stop}}},
        {"transport stop",
         2,
         u"*/Shuttle",
         {{2, {"Edit Controller wheel 2"}},
          {0, {"Edit Controller wheel -2", "Transport key 5 down", "Transport key 5 up"}}}},
        {"another function shown",
         0,
         u"*/Scrub",
         {{2, {"Edit Controller wheel 2"}}, {0, {"Edit Controller wheel -2"}}}},
        {"no mode, no controller", 0, nullptr, {{2, {}}, {0, {}}}},
    };
    units_[0]->SetShuttleSteps(12);  // a range of 24, steps of 3
    const RegisteredWheels wheels(*units_[0]);
    AttachNode();
    CKyNodeQV2* node = nodes_->GetFocusedNode();
    auto* edit = dynamic_cast<NodeTest::FakeSection*>(node->FindSection(TransportUnitPersonality::kLeftEditSection));
    ASSERT_NE(edit, nullptr);
    edit->SetEditFunctionName(TransportUnitPersonality::kShuttleFunction, u"*/Shuttle");
    personality_->SetWheelFunction(1, TransportUnitPersonality::kFunctionEdit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->SetEditModeValue(c.editMode);
        RegisteredWheels::Show(1, c.wheelMode);
        journal_.Clear();
        for (const Step& step : c.steps) {
            TransportUnitPersonality::ResetWheelAccumulator();
            Shuttle(step.value);
            EXPECT_EQ(TakeEditLines(), step.lines) << step.value;
        }
        EXPECT_EQ(personality_->GetShuttleStep(), 0);
    }
}

// A "Reruraz" application's playback goes on when the shuttle comes back to
// the centre.
TEST_F(TransportUnitPersonalityTest, TheShuttleLeavesARerurazApplicationPlaying)
{
    const RegisteredWheels wheels(*units_[0]);
    appState_->kindText = u"Reruraz Studio";
    AttachNode();
    auto* edit = dynamic_cast<NodeTest::FakeSection*>(
        nodes_->GetFocusedNode()->FindSection(TransportUnitPersonality::kLeftEditSection));
    ASSERT_NE(edit, nullptr);
    edit->SetEditFunctionName(TransportUnitPersonality::kShuttleFunction, u"*/Shuttle");
    RegisteredWheels::Show(1, u"*/Shuttle");
    personality_->SetWheelFunction(1, TransportUnitPersonality::kFunctionEdit);
    Shuttle(2);
    Shuttle(0);
    EXPECT_EQ(TakeEditLines(), (std::vector<std::string>{"Edit Controller wheel 2", "Edit Controller wheel -2"}));
}

// The jog in edit function turns the controller by its scaled delta; in
// edit mode 1 slower (sensitivity 0 less 0.9: 2^3.6 counts a step).
TEST_F(TransportUnitPersonalityTest, TheJogInEditFunctionTurnsSlowerInEditModeOne)
{
    const RegisteredWheels wheels(*units_[0]);
    RegisteredWheels::Show(0, u"*/Jog");
    AttachNode();
    personality_->SetWheelFunction(0, TransportUnitPersonality::kFunctionEdit);
    Jog(3);
    EXPECT_EQ(TakeEditLines(), std::vector<std::string>{"Edit Controller wheel 3"});
    nodes_->GetFocusedNode()->SetEditModeValue(1);
    TransportUnitPersonality::ResetWheelAccumulator();
    Jog(3);
    EXPECT_EQ(TakeEditLines(), std::vector<std::string>{}) << "3 / 12.1 carries over";
    Jog(10);
    EXPECT_EQ(TakeEditLines(), std::vector<std::string>{"Edit Controller wheel 1"});
}

}  // namespace
