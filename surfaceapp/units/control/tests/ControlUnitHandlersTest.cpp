// The control unit personality on a real control unit linked to its
// simulated counterpart, with the units' hardware adapter, the model root
// and a node manager whose focused node has fake sections that write what
// they are asked into a journal: what the unit's transport keys, foot
// switch, strip keys, screen knobs, monitor knob, wheel and "StartStop"
// reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/base/tests/PersonalityLinkTest.h"
#include "surfaceapp/units/base/tests/UnitLinkFixture.h"
#include "surfaceapp/units/control/SurfaceInfoCU.h"
#include "surfaceapp/units/control/src/ControlUnitPersonality.h"

namespace {

constexpr uint8_t kControlMessage = 0;
constexpr uint8_t kTimedControlMessage = 27;
constexpr uint32_t kSoloControl = 1;
constexpr uint32_t kShiftLeftControl = 2;
constexpr uint32_t kFootControl = 4;

class ControlUnitHandlersTest : public PersonalityLinkTest {
protected:
    ControlUnitHandlersTest() : PersonalityLinkTest(1, "QV Control Sim (Desk A)")
    {
        control_ = std::static_pointer_cast<SurfaceInfoCU>(unit_);
        ControlUnitPersonality::Environment environment = ControlUnitPersonality::DefaultEnvironment();
        environment.units = [this] { return &mine_; };
        personality_ = std::make_shared<ControlUnitPersonality>(std::move(environment));
        SurfacePersonalityRegistry::Instance().Register(personality_);
        Connect();
        KyScopedLock held(KyGlobalAppLock());
        control_->BuildControls(0);
        personality_->Initialise();
    }
    ~ControlUnitHandlersTest() override
    {
        OnWorker([this] { nodes_.reset(); });
        {
            KyScopedLock held(KyGlobalAppLock());
            control_->RemoveControls();
        }
        SurfacePersonalityRegistry::Delete();
        personality_.reset();
    }

    // A node manager whose focused node serves every surface, with a fake
    // transport section and channel strips.
    void StartNode()
    {
        OnWorker([this] {
            nodes_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{
                NodeTest::FakeMakers(journal_, {CSectionKind::ChannelStrip, CSectionKind::Transport,
                                                CSectionKind::Monitor, CSectionKind::AssignableKnob}),
                "", nullptr});
            events_ = nodes_->ConnectNodeEvents([this](int32_t group, int32_t code, int32_t a, int32_t b) {
                std::lock_guard<std::mutex> held(eventsMutex_);
                eventsSeen_.push_back({group, code, a, b});
            });
        });
        NodeTest::AddChannelStrips(*state_, 4);
        // A mix unit's channels: the foot switch asks the units for its mode.
        units_->AddUnit(2, 8, 8);
        OnWorker([this] {
            nodes_->SetUnits(units_);
            nodes_->AssignNode(std::make_unique<NodeTest::FakeAppNode>(state_), NodeTest::App("ws1", u"Mixer", 42), 0);
            CKyNodeQV2* node = nodes_->GetFocusedNode();
            ASSERT_NE(node, nullptr);
            node->Activate();
        });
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
    // The journal's "Transport key ..." lines from `from` on, without the
    // section's name.
    std::vector<std::string> TransportKeys(size_t from)
    {
        std::vector<std::string> keys;
        const std::vector<std::string> lines = journal_.Lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].rfind("Transport key ", 0) == 0)
                keys.push_back(lines[i].substr(std::string("Transport ").size()));
        return keys;
    }
    // The journal's lines of the monitor and assignable-knob sections from
    // `from` on.
    std::vector<std::string> KnobLines(size_t from)
    {
        return journal_.LinesStartingWith({"Monitor ", "Assignable Knob "}, from);
    }
    size_t EventCount(const std::array<int32_t, 4>& event)
    {
        std::lock_guard<std::mutex> held(eventsMutex_);
        return size_t(std::count(eventsSeen_.begin(), eventsSeen_.end(), event));
    }

    std::shared_ptr<SurfaceInfoCU> control_;
    std::shared_ptr<ControlUnitPersonality> personality_;
    NodeTest::Journal journal_;
    std::shared_ptr<NodeTest::AppNodeState> state_ = std::make_shared<NodeTest::AppNodeState>();
    std::shared_ptr<NodeTest::FakeUnitChannels> units_ = std::make_shared<NodeTest::FakeUnitChannels>();
    std::unique_ptr<CKyNodeManager> nodes_;
    CNodeEventConnection events_;
    std::mutex eventsMutex_;
    std::vector<std::array<int32_t, 4>> eventsSeen_;
};

// Each transport key of the unit presses and releases its switch of the
// node's transport section; the foot switch presses transport key 8.
TEST_F(ControlUnitHandlersTest, TransportKeysAndFootSwitchReachTheTransportSection)
{
    StartNode();
    struct Case {
        uint32_t section, control;
        int32_t key;
    };
    const Case cases[] = {
        {SurfaceInfoCU::kTransportSection, 0, 8}, {SurfaceInfoCU::kTransportSection, 1, 4},
        {SurfaceInfoCU::kTransportSection, 2, 5}, {SurfaceInfoCU::kTransportSection, 3, 6},
        {SurfaceInfoCU::kTransportSection, 4, 7}, {SurfaceInfoCU::kMiscSection, kFootControl, 8},
    };
    for (const Case& c : cases) {
        const size_t before = journal_.Lines().size();
        Tap(c.section, c.control);
        Settle();
        const std::string key = "key " + std::to_string(c.key);
        EXPECT_EQ(TransportKeys(before), (std::vector<std::string>{key + " down", key + " up"}))
            << c.section << " " << c.control;
    }
}

// Without any node the transport keys do nothing, and take the event:
// the key's command set does not run.
TEST_F(ControlUnitHandlersTest, TransportKeyWithoutANodeIsTakenAndDoesNothing)
{
    KyScopedLock held(KyGlobalAppLock());
    for (int i = 0; i < SurfaceInfoCU::kTransportSwitchCount; ++i)
        EXPECT_TRUE(control_->GetTransportSwitch(i)->CallHook(0, 1)) << i;
    EXPECT_TRUE(control_->GetUnitSwitch(SurfaceInfoCU::kFoot)->CallHook(0, 1));
}

// With the shift layer "Solo" of the first strip holds the faders' output on
// one press and lets it go on the next, telling every surface each time;
// its release and the other strips' "Solo" do nothing.
TEST_F(ControlUnitHandlersTest, SoloOfTheFirstStripWithShiftTogglesTheFaderOutputHold)
{
    StartNode();
    Tap(SurfaceInfoCU::kMiscSection, kShiftLeftControl);
    Settle();
    ASSERT_TRUE(IsShiftLayerSet()) << "a tap latches the shift";
    for (uint32_t strip : {1u, 2u, 3u})
        Tap(strip, kSoloControl);
    Settle();
    EXPECT_FALSE(adapter_.IsFaderOutputHeld());
    Tap(0, kSoloControl);
    Settle();
    EXPECT_TRUE(adapter_.IsFaderOutputHeld());
    Tap(0, kSoloControl);
    Settle();
    EXPECT_FALSE(adapter_.IsFaderOutputHeld());
    EXPECT_EQ(EventCount({-1, 89, 0, 0}), 2u);
}

// A screen knob's turn stamps its own acceleration context (nine per
// unit: eight screen knobs, then the monitor knob) with the event's time.
TEST_F(ControlUnitHandlersTest, ScreenKnobTurnStampsItsAccelerationContext)
{
    ASSERT_TRUE(sim_.SendMessage(kTimedControlMessage, {SurfaceInfoCU::kKnobSection, 3, 0, 2, 123456}));
    ASSERT_TRUE(sim_.SendMessage(kTimedControlMessage, {SurfaceInfoCU::kKnobSection, 7, 0, 0xFFFF, 777}));
    Settle();
    KyScopedLock held(KyGlobalAppLock());
    const auto& contexts = personality_->AccelerationContexts();
    ASSERT_EQ(contexts.size(), ControlUnitPersonality::kContextsPerUnit);
    EXPECT_EQ(contexts[3]->timeStamp, 123456u);
    EXPECT_EQ(contexts[7]->timeStamp, 777u);
    for (size_t k : {0u, 1u, 2u, 4u, 5u, 6u, 8u})
        EXPECT_EQ(contexts[k]->timeStamp, 0u) << k;
}

TEST_F(ControlUnitHandlersTest, ScaleValueSpreadsAFaderPositionOverTheRange)
{
    struct Case {
        int32_t resolution, raw, low, high, scaled;
    };
    const Case cases[] = {
        {1023, 1023, -100, 100, 100},
        {1023, 0, -100, 100, -100},
        {1023, 511, 0, 1000, 499},
        {255, 255, 0, 10, 10},
    };
    for (const Case& c : cases) {
        adapter_.SetFaderResolution(c.resolution);
        EXPECT_EQ(personality_->ScaleValue(c.raw, c.low, c.high), c.scaled) << c.resolution << " " << c.raw;
    }
}

// A knob value the application reports for the selected strip goes out as
// that strip's notice, through its knob record; other strips, and a record
// naming a cell without a knob set to map it, send nothing. Each update of
// the selected strip's knob item (22, the ring value) also tells the
// screen's cell at its position (surface 0) to read it again.
TEST_F(ControlUnitHandlersTest, AKnobValueOfTheSelectedStripGoesOutThroughItsKnobRecord)
{
    StartNode();
    std::mutex mutex;
    std::vector<CNodeEvent> notices;
    CNodeEventConnection strip;
    OnWorker([&] {
        CKyNodeQV2* node = nodes_->GetFocusedNode();
        strip = node->Attention().ConnectStripSignal([&](int32_t s, int32_t code, int32_t a, int32_t b) {
            std::lock_guard<std::mutex> held(mutex);
            notices.push_back({s, code, a, b});
        });
        node->Attention().SetAttentionStrip(1, 0);
        node->Banking().GetChanStrip(1)->knobRecord = {30, -1, 5};
        node->Banking().GetChanStrip(2)->knobRecord = {30, -1, 5};
        std::lock_guard<std::mutex> held(mutex);
        notices.clear();
    });
    const auto report = [&](int32_t q, int32_t value) {
        OnWorker([&] { nodes_->GetFocusedNode()->PostPersonalityStripUpdate({q, value, 0, 0, 22, 0, 0}); });
    };
    report(1, 123);
    report(2, 45);
    report(7, 45);
    OnWorker([&] {
        nodes_->GetFocusedNode()->Banking().GetChanStrip(1)->knobRecord = {30, 2, 5};
        personality_->OnStripValueChanged(nullptr, {1, 9, 0, 0, 22, 0, 0});
    });
    report(1, 67);
    std::lock_guard<std::mutex> held(mutex);
    EXPECT_EQ(notices, (std::vector<CNodeEvent>{CNodeEvent{0, 22, 123, 0}, CNodeEvent{1, 30, 123, 5},
                                                CNodeEvent{0, 22, 67, 0}}));
}

// The jog wheel by its function (sensitivity 0 passes each delta on): the
// assignable knob turns over 200 ticks, the monitor's main level over 48
// with the wheel's acceleration; without a function, or in the custom-key
// one, the node's sections hear nothing.
TEST_F(ControlUnitHandlersTest, TheWheelTurnsTheAssignableKnobOrTheMonitorLevelByItsFunction)
{
    StartNode();
    struct Case {
        int32_t function;
        int32_t delta;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {ControlUnitPersonality::kWheelAssignableKnob, 3, {"Assignable Knob knob 3 200"}},
        {ControlUnitPersonality::kWheelAssignableKnob, -2, {"Assignable Knob knob -2 200"}},
        {ControlUnitPersonality::kWheelMonitorLevel, 5, {"Monitor monitor 6 5 48 accelerated"}},
        {ControlUnitPersonality::kWheelNone, 5, {}},
        {ControlUnitPersonality::kWheelCustomKeys, 5, {}},
    };
    for (const Case& c : cases) {
        const size_t before = journal_.Lines().size();
        OnWorker([&] {
            personality_->SetWheelFunction(0, c.function);
            EXPECT_TRUE(control_->GetWheel()->CallHook(0, c.delta));
        });
        EXPECT_EQ(KnobLines(before), c.lines) << c.function << " " << c.delta;
    }
}

// "StartStop" with the wheel on the assignable knob pushes it and tells
// every surface, on press only; in other functions it does neither.
TEST_F(ControlUnitHandlersTest, StartStopPushesTheAssignableKnobOnPressOnly)
{
    StartNode();
    OnWorker([&] { personality_->SetWheelFunction(0, ControlUnitPersonality::kWheelMonitorLevel); });
    size_t before = journal_.Lines().size();
    Tap(SurfaceInfoCU::kWheelKeySection, 0);
    Settle();
    EXPECT_EQ(KnobLines(before), std::vector<std::string>{});
    EXPECT_EQ(EventCount({-1, ControlUnitPersonality::kEventAssignableKnobPush, 0, 0}), 0u);

    OnWorker([&] { personality_->SetWheelFunction(0, ControlUnitPersonality::kWheelAssignableKnob); });
    before = journal_.Lines().size();
    Tap(SurfaceInfoCU::kWheelKeySection, 0);
    Settle();
    EXPECT_EQ(KnobLines(before), std::vector<std::string>{"Assignable Knob push down"});
    EXPECT_EQ(EventCount({-1, ControlUnitPersonality::kEventAssignableKnobPush, 0, 0}), 1u);
}

// The monitor knob turns the main level (the monitor level with the shift
// layer on) over 48 ticks, stamping the unit's ninth acceleration context
// with the event's time; its push is taken and does nothing.
TEST_F(ControlUnitHandlersTest, TheMonitorKnobTurnsTheMonitorLevels)
{
    StartNode();
    size_t before = journal_.Lines().size();
    ASSERT_TRUE(sim_.SendMessage(kTimedControlMessage, {SurfaceInfoCU::kMonitorSection, 0, 0, 5, 4321}));
    Press(SurfaceInfoCU::kMonitorSection, 1, 5);
    Settle();
    EXPECT_EQ(KnobLines(before), std::vector<std::string>{"Monitor monitor 6 5 48 accelerated"});
    {
        KyScopedLock held(KyGlobalAppLock());
        ASSERT_EQ(personality_->AccelerationContexts().size(), ControlUnitPersonality::kContextsPerUnit);
        EXPECT_EQ(personality_->AccelerationContexts()[8]->timeStamp, 4321u);
        EXPECT_TRUE(control_->GetMonitorKnob()->CallHook(1, 1)) << "the push is taken";
    }
    Tap(SurfaceInfoCU::kMiscSection, kShiftLeftControl);
    Settle();
    ASSERT_TRUE(IsShiftLayerSet());
    before = journal_.Lines().size();
    Press(SurfaceInfoCU::kMonitorSection, 0, 0xFFFE);
    Settle();
    EXPECT_EQ(KnobLines(before), std::vector<std::string>{"Monitor monitor 7 -2 48 accelerated"});
}

}  // namespace
