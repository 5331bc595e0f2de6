// The fader channel strip as the library's callbacks drive it, called here
// as a library thread calls them: the strip events it raises through its
// node, what freezing, disabling and unassignment do, and its controls.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "client/KyCallbackArgForms.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::StripEvent;
using SectionTest::WorkerRig;

using Events = std::vector<StripEvent>;
// Two text displays, the automation status and two strip switches; the
// fader, joystick and multi-meter; five LEDs and six switches; the knob-set
// manager's section select, second and back switches.
constexpr size_t kStripControls = 5 + 3 + 5 + 6 + 21;

KyAttributeChangeForm IntegerChange(int32_t key, int32_t value)
{
    KyAttributeChangeForm change;
    change.event = kEVT_AttributeChange;
    change.key = key;
    change.value = value;
    return change;
}

class ChanStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        strip_ = std::make_unique<CKySurfaceQV2ChanStripFader>(nullptr, u"Track-7", &node_, u"Audio");
        strip_->SetStripIndex(2);
        strip_->SetEnabled(true);
    }
    void TearDown() override { strip_.reset(); }

    // The application's new state of a primitive, as the library reports it.
    void StateChange(uint32_t controlId, uint32_t primitive, uint16_t state)
    {
        strip_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, 0, primitive, nullptr, state, nullptr);
    }
    // The strip's own control with that id, null when it has none.
    KyControl* StripControl(uint32_t controlId)
    {
        std::vector<void*> controls;
        strip_->GetContainedControls(controls);
        for (void* wrapper : controls) {
            auto* control = static_cast<KyControl*>(wrapper);
            uint32_t id = 0;
            if (control != nullptr && control->GetId(id) == 0 && id == controlId)
                return control;
        }
        return nullptr;
    }
    Events Settled()
    {
        rig_.Flush();
        return node_.StripEvents();
    }

    WorkerRig rig_;
    FakeSectionNode node_;
    std::unique_ptr<CKySurfaceQV2ChanStripFader> strip_;
};

TEST_F(ChanStripTest, TheStripRegistersWithItsNodeUnderItsName)
{
    EXPECT_EQ(node_.Registrations(), 1);
    tString name;
    EXPECT_EQ(strip_->GetAttributeUint32String(CKySurfaceBase::kAttrSimpleFriendlyName, name), 0);
    EXPECT_EQ(name, u"FaderChannelStrip");
    EXPECT_EQ(strip_->GetProcessorId(), u"Track-7");
    EXPECT_EQ(strip_->GetChannelType(), u"Audio");
    std::vector<void*> controls;
    EXPECT_EQ(strip_->GetContainedControls(controls), 0);
    EXPECT_EQ(controls.size(), kStripControls);
    // Without a processor there is nothing to attach to.
    EXPECT_NE(strip_->AttachToProcessor(), 0);
    EXPECT_FALSE(strip_->IsAttached());
}

TEST_F(ChanStripTest, StateChangesBecomeStripEvents)
{
    struct Row {
        uint32_t control, primitive;
        uint16_t state;
        Events expected;
    };
    const std::vector<Row> rows = {
        {CKySurfaceQV2ChanStripFader::kFaderId, 0, 512, {{2, 6, 0, 512}}},
        {CKySurfaceQV2ChanStripFader::kFaderId, 1, 1, {{2, 18, 0, 1}}},
        {CKySurfaceQV2ChanStripFader::kFaderId, 8, 1, {{2, 0, 0, 1}}},
        {CKySurfaceQV2ChanStripFader::kFaderId, 3, 1, {}},
        {1, 1, 1, {{2, 1, 0, 1}}},
        {2, 1, 0, {{2, 2, 0, 0}}},
        {4, 1, 1, {{2, 3, 0, 1}}},
        {4, 0, 1, {}},
        {CKySurfaceQV2ChanStrip::kNameDisplayId, 0, 0, {{2, 4, 0, 0}}},
        {CKySurfaceQV2ChanStrip::kLowerTextId, 0, 0, {{2, 5, 0, 0}}},
        {CKySurfaceQV2ChanStripFader::kJoystickId, 1, 40, {{2, 13, 1, 40}}},
        {CKySurfaceQV2ChanStripFader::kJoystickId, 2, 1, {}},
        {CKySurfaceQV2ChanStrip::kAutomationStatusId, 0, 2, {{2, 17, 0, 2}}},
        {CKySurfaceQV2ChanStripFader::kMultiMeterId, 25, 7, {{2, 11, 0, 7}}},
        {CKySurfaceQV2ChanStripFader::kMultiMeterId, 24, 7, {}},
        {CKySurfaceQV2ChanStripFader::kMultiMeterId, 18, 3, {}},
        {15, 0, 1, {}},
        {CKySurfaceQV2ChanStrip::kFirstStripSwitchId, 0, 1, {}},
    };
    size_t seen = 0;
    for (const Row& row : rows) {
        StateChange(row.control, row.primitive, row.state);
        const Events events = Settled();
        ASSERT_GE(events.size(), seen);
        EXPECT_EQ(Events(events.begin() + static_cast<long>(seen), events.end()), row.expected)
            << "control " << row.control << " primitive " << row.primitive;
        seen = events.size();
    }
}

// A strip item that changes reaches the listeners of every channel that
// shows the strip before the strip event; a frozen node tells neither.
TEST_F(ChanStripTest, AChangedItemReachesTheChannelsOfTheStripThenTheStripEvent)
{
    node_.SetStripChannels(2, {5, 12});
    StateChange(CKySurfaceQV2ChanStrip::kNameDisplayId, 0, 3);
    EXPECT_EQ(Settled(), (Events{{2, 4, 0, 3}}));
    EXPECT_EQ(node_.TakeChannelSignals(), (Events{{5, 4, 0, 3}, {12, 4, 0, 3}}));
    node_.SetFrozen(true);
    StateChange(CKySurfaceQV2ChanStrip::kNameDisplayId, 0, 4);
    EXPECT_EQ(Settled(), (Events{{2, 4, 0, 3}}));
    EXPECT_EQ(node_.TakeChannelSignals(), Events{});
}

TEST_F(ChanStripTest, FrozenAndDisabledStripsIgnoreValueCallbacks)
{
    strip_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    EXPECT_TRUE(strip_->IsFrozen());
    StateChange(CKySurfaceQV2ChanStripFader::kFaderId, 0, 100);
    EXPECT_TRUE(Settled().empty());

    // The thaw of the fader's value announces it, whatever the flags.
    strip_->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    strip_->OnPrimitiveCallback(kEVT_Thawed, 0, CKySurfaceQV2ChanStripFader::kFaderId, 0, 0, nullptr, 100, nullptr);
    EXPECT_EQ(Settled(), (Events{{2, 6, 0, 100}}));

    strip_->SetEnabled(false);
    StateChange(CKySurfaceQV2ChanStripFader::kFaderId, 0, 200);
    EXPECT_EQ(Settled(), (Events{{2, 6, 0, 100}}));

    strip_->SetEnabled(true);
    StateChange(CKySurfaceQV2ChanStripFader::kFaderId, 0, 300);
    EXPECT_EQ(Settled(), (Events{{2, 6, 0, 100}, {2, 6, 0, 300}}));
}

TEST_F(ChanStripTest, AFrozenNodeRaisesNoStripEvents)
{
    node_.SetFrozen(true);
    StateChange(CKySurfaceQV2ChanStripFader::kFaderId, 0, 7);
    EXPECT_TRUE(Settled().empty());
}

TEST_F(ChanStripTest, DisablingDropsStripEventsNotYetRaised)
{
    // The worker is held, so the event waits in the queue when the strip is disabled.
    SectionTest::WorkerGate gate;
    gate.Close();
    StateChange(CKySurfaceQV2ChanStripFader::kFaderId, 0, 9);
    strip_->SetEnabled(false);
    gate.Open();
    EXPECT_TRUE(Settled().empty());
}

TEST_F(ChanStripTest, ProcessorAttributesReachTheNode)
{
    KyAttributeChangeForm order = IntegerChange(CKySurfaceQV2ChanStrip::kAttrChannelOrder, 3);
    strip_->OnSurfaceCallback(kEVT_AttributeChange, 0, &order);
    EXPECT_TRUE(Settled().empty());
    EXPECT_EQ(node_.ResyncFlags(), 0u);

    KyAttributeChangeForm color = IntegerChange(CKySurfaceQV2ChanStrip::kAttrChannelColor, 0xFF00);
    strip_->OnSurfaceCallback(kEVT_AttributeChange, 0, &color);
    EXPECT_EQ(Settled(), (Events{{2, 16, 0, 0}}));

    KyAttributeChangeForm hidden = IntegerChange(CKySurfaceQV2ChanStrip::kAttrStripHidden, 1);
    strip_->OnSurfaceCallback(kEVT_AttributeChange, 0, &hidden);
    EXPECT_EQ(node_.ResyncFlags(), CKySurfaceQV2ChanStrip::kResyncHiddenChanged);

    // A text-keyed change is no integer attribute.
    KyAttributeChangeForm text = IntegerChange(CKySurfaceQV2ChanStrip::kAttrChannelColor, 1);
    text.keyIsText = 1;
    strip_->OnSurfaceCallback(kEVT_AttributeChange, 0, &text);
    strip_->OnSurfaceCallback(kEVT_AttributeChange, 0, nullptr);
    EXPECT_EQ(Settled().size(), 1u);
}

TEST_F(ChanStripTest, MeterAttribute54IsAnnounced)
{
    KyAttributeChangeForm ready = IntegerChange(CKySurfaceQV2ChanStripFader::kAttrMeterReady, 5);
    strip_->OnControlCallback(kEVT_AttributeChange, 1, CKySurfaceQV2ChanStripFader::kMultiMeterId, 0, nullptr, &ready);
    KyAttributeChangeForm other = IntegerChange(55, 5);
    strip_->OnControlCallback(kEVT_AttributeChange, 1, CKySurfaceQV2ChanStripFader::kMultiMeterId, 0, nullptr, &other);
    EXPECT_EQ(Settled(), (Events{{2, 12, 0, 5}}));
}

// The application's meter levels reach the node, one report per change of a
// level primitive, bounded as the multi-meter's attribute 55 asks.
TEST_F(ChanStripTest, MeterLevelsReachTheNodeBoundedByTheMetersScale)
{
    KyControl* meter = StripControl(CKySurfaceQV2ChanStripFader::kMultiMeterId);
    ASSERT_NE(meter, nullptr);
    // Levels -150 dB .. +10 dB in steps of 1 dB on every level primitive.
    constexpr float kLowest = -150.0F;
    constexpr uint16_t kLevels = 161;
    for (uint32_t p = 0; p < CKySurfaceQV2ChanStripFader::kMeterLevelPrimitives; ++p) {
        KyPrimitiveControl* level = nullptr;
        ASSERT_EQ(meter->GetPrimitive(p, level), 0);
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->Initialize(1, kLevels), 0);
        ASSERT_EQ(level->LoadValueTableInterpolatedFloat(kLowest, 10.0F, 0), 0);
    }
    struct Row {
        int32_t scale;  // attribute 55; 0 leaves the default
        uint32_t primitive;
        float level;
        int32_t reported;
    };
    const std::vector<Row> rows = {
        {0, 0, -30, -30}, {0, 7, -150, -120}, {0, 8, 10, 0},    {1, 15, -150, -150},
        {1, 3, 10, 10},   {2, 4, 0, -200},    {2, 5, -10, -10},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(meter->SetAttribute2Uint32Int32(CKySurfaceQV2ChanStripFader::kAttrMeterScale, row.scale, false), 0);
        KyPrimitiveControl* level = nullptr;
        ASSERT_EQ(meter->GetPrimitive(row.primitive, level), 0);
        const auto index = static_cast<uint16_t>(row.level - kLowest);
        ASSERT_EQ(level->SetCurrentIndex(index, 0), 0);
        const size_t before = node_.MeterLevels().size();
        StateChange(CKySurfaceQV2ChanStripFader::kMultiMeterId, row.primitive, index);
        const Events levels = node_.MeterLevels();
        EXPECT_EQ(Events(levels.begin() + static_cast<long>(before), levels.end()),
                  (Events{{2, static_cast<int32_t>(row.primitive), row.reported, 0}}))
            << "scale " << row.scale << " level " << row.level;
    }
    // The meters' index primitives and a frozen strip report no level.
    const size_t reported = node_.MeterLevels().size();
    StateChange(CKySurfaceQV2ChanStripFader::kMultiMeterId, CKySurfaceQV2ChanStripFader::kMeterLevelPrimitives, 3);
    strip_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    StateChange(CKySurfaceQV2ChanStripFader::kMultiMeterId, 0, 100);
    EXPECT_EQ(node_.MeterLevels().size(), reported);
}

TEST_F(ChanStripTest, UnassignmentClearsTheFlagsAndMarksTheStripStale)
{
    strip_->SetAssigned(true, true);
    strip_->OnSurfaceCallback(kEVT_Unassignment, 0, nullptr);
    EXPECT_FALSE(strip_->IsAssigned());
    EXPECT_FALSE(strip_->IsKeptVisible());
    rig_.Flush();
    EXPECT_EQ(node_.StaleStrips(), (std::vector<tString>{u"Track-7"}));
    // Its controls stay on the surface.
    std::vector<void*> controls;
    EXPECT_EQ(strip_->GetContainedControls(controls), 0);
    EXPECT_EQ(controls.size(), kStripControls);
}

TEST_F(ChanStripTest, WithoutAnApplicationTheReadsAnswerTheirDefaults)
{
    EXPECT_EQ(strip_->GetFaderPosition(), 0);
    EXPECT_EQ(strip_->GetNameText(), u"");
    int32_t mode = 42;
    for (int which : {-1, 4, 99})
        EXPECT_EQ(strip_->GetSwitchMode(which, mode), 1) << which;
    EXPECT_EQ(mode, 42);
}

// The library gives the select switch's LED a table of its own, so the
// strip reads its selection there (index 0 here) and not from the node's
// attention. A Lumenar node's LED shows the surface's selection instead,
// decided once for the whole loop over the strip's channels.
TEST_F(ChanStripTest, TheSelectLedShowsTheLedsStateOrALumenarNodesSelectionOnTheStripsChannels)
{
    using Leds = std::vector<std::array<int32_t, 3>>;
    constexpr int32_t kSelect = CKySurfaceQV2ChanStripFader::kSelectSwitchId;
    KyControl* select = StripControl(kSelect);
    ASSERT_NE(select, nullptr);
    KyPrimitiveControl* led = nullptr;
    ASSERT_EQ(select->GetPrimitive(1, led), 0);
    ASSERT_NE(led, nullptr);
    ASSERT_TRUE(led->IsInitializedByProcessorModeler());
    node_.SetStripChannels(2, {5, 12});
    node_.SetStripChannels(3, {6});
    struct Case {
        bool lumenar;
        bool selected;
        int channel;
        Leds leds;
    };
    const Case cases[] = {
        {false, true, -1, {{5, kSelect, 0}, {12, kSelect, 0}}},
        {false, false, 9, {{9, kSelect, 0}}},
        {true, true, -1, {{5, kSelect, 1}, {12, kSelect, 1}}},
        {true, false, -1, {{5, kSelect, 0}, {12, kSelect, 0}}},
        {true, true, 7, {{7, kSelect, 1}}},
    };
    node_.SetAttentionStrip(strip_.get());
    for (const Case& c : cases) {
        node_.SetLumenarApplication(c.lumenar);
        node_.SetSelectedStrip(c.selected ? strip_.get() : nullptr);
        EXPECT_FALSE(strip_->IsSelected()) << "the attention does not count while the LED is modelled";
        strip_->RefreshSelectLed(c.channel);
        EXPECT_EQ(node_.TakeSwitchLeds(), c.leds)
            << "lumenar " << c.lumenar << " selected " << c.selected << " channel " << c.channel;
    }
    strip_->SetStripIndex(4);
    strip_->RefreshSelectLed(-1);
    EXPECT_EQ(node_.TakeSwitchLeds(), Leds{}) << "a strip no channel shows lights nothing";
}

// A select LED that comes on selects its strip on the surface, gives it the
// attention when the preference asks and banks onto it; flag bit 1 keeps all
// that. A Lumenar node selects one strip at a time (bit 0): the strip
// selected before goes dark, and its select LEDs show the surface's choice.
TEST_F(ChanStripTest, ASelectLedComingOnSelectsTheStripAndBanksOntoIt)
{
    using Leds = std::vector<std::array<int32_t, 3>>;
    using Strips = std::vector<int32_t>;
    constexpr int32_t kSelect = CKySurfaceQV2ChanStripFader::kSelectSwitchId;
    CKySurfaceQV2ChanStripFader other(nullptr, u"Track-8", &node_, u"Audio");
    other.SetStripIndex(3);
    other.SetEnabled(true);
    node_.SetStripChannels(2, {5, 12});
    node_.SetStripChannels(3, {6});
    enum Who { kNone, kOther, kThis };
    // The node and the call.
    struct Given {
        bool lumenar;
        int switchId;
        bool on;
        uint32_t flags;
        Who before;
        bool attentionWhenSelect;
        bool attended;
    };
    // The selection after, the LEDs set, the attention moves posted and the
    // banks asked for.
    struct Expected {
        Who after;
        Leds leds;
        Strips attentionPosts;
        Strips banks;
    };
    struct Case {
        const char* what;
        Given given;
        Expected expected;
    };
    const Leds lit = {{5, kSelect, 1}, {12, kSelect, 1}};
    const Leds dark = {{5, kSelect, 0}, {12, kSelect, 0}};
    const Case cases[] = {
        {"first selection", {false, kSelect, true, 1, kNone, false, false}, {kThis, lit, {}, {2}}},
        {"attention follows", {false, kSelect, true, 1, kOther, true, false}, {kThis, lit, {2}, {2}}},
        {"attention already here", {false, kSelect, true, 0, kOther, true, true}, {kThis, lit, {}, {2}}},
        {"LED goes dark", {false, kSelect, false, 1, kOther, true, false}, {kOther, dark, {}, {}}},
        {"selection kept", {false, kSelect, true, 2, kOther, true, false}, {kOther, lit, {}, {}}},
        {"another switch", {false, 1, true, 1, kOther, true, false}, {kOther, {{5, 1, 1}, {12, 1, 1}}, {}, {}}},
        {"Lumenar: the other strip goes dark",
         {true, kSelect, true, 1, kOther, false, false},
         {kThis, {{6, kSelect, 0}, {5, kSelect, 1}, {12, kSelect, 1}}, {}, {2}}},
        {"Lumenar: first selection", {true, kSelect, true, 1, kNone, false, false}, {kThis, lit, {}, {2}}},
        {"Lumenar: already selected", {true, kSelect, true, 1, kThis, false, false}, {kThis, lit, {}, {2}}},
        {"Lumenar: not exclusive", {true, kSelect, true, 0, kOther, false, false}, {kThis, lit, {}, {2}}},
        {"Lumenar: kept, shows the surface's choice",
         {true, kSelect, true, 2, kOther, true, false},
         {kOther, dark, {}, {}}},
    };
    const auto surface = [&](Who who) -> const KySurface* {
        return who == kThis ? strip_.get() : who == kOther ? &other : nullptr;
    };
    for (const Case& c : cases) {
        const Given& g = c.given;
        node_.SetLumenarApplication(g.lumenar);
        node_.SetSelectedStrip(surface(g.before));
        node_.SetAttentionWhenSelect(g.attentionWhenSelect);
        node_.SetAttentionStrip(g.attended ? strip_.get() : &other);
        strip_->SetSwitchLed(-1, g.switchId, g.on, g.flags);
        EXPECT_EQ(node_.SelectedStrip(), surface(c.expected.after)) << c.what;
        EXPECT_EQ(node_.TakeSwitchLeds(), c.expected.leds) << c.what;
        EXPECT_EQ(node_.TakeAttentionPosts(), c.expected.attentionPosts) << c.what;
        EXPECT_EQ(node_.TakeBankRequests(), c.expected.banks) << c.what;
    }
}

// A press of a select switch the application does not model moves the
// focus and the select LED from the strip selected before to this one, which
// becomes the surface's selection, takes the attention when the preference
// asks and is banked onto; its release and other unmodelled switches do
// nothing. A touch selects the same way while "SelectViaTouch" is set.
TEST_F(ChanStripTest, AnUnmodelledSelectPressMovesTheSelectLedTheFocusAndTheAttention)
{
    using Leds = std::vector<std::array<int32_t, 3>>;
    using Strips = std::vector<int32_t>;
    constexpr int32_t kSelect = CKySurfaceQV2ChanStripFader::kSelectSwitchId;
    KyControl* select = StripControl(kSelect);
    ASSERT_NE(select, nullptr);
    KyPrimitiveControl* state = nullptr;
    ASSERT_EQ(select->GetPrimitive(0, state), 0);
    ASSERT_NE(state, nullptr);
    ASSERT_FALSE(state->IsInitializedByProcessorModeler());
    CKySurfaceQV2ChanStripFader other(nullptr, u"Track-8", &node_, u"Audio");
    other.SetStripIndex(3);
    other.SetEnabled(true);
    node_.SetStripChannels(2, {5, 12});
    node_.SetStripChannels(3, {6});
    struct Case {
        const char* what;
        std::function<void()> act;
        bool attentionWhenSelect;
        Leds leds;
        Strips focus;
        Strips attentionPosts;
        Strips banks;
    };
    const Case cases[] = {
        {"press", [&] { strip_->OnStripSwitch(0, kSelect, true); }, true,
         Leds{{6, kSelect, 0}, {5, kSelect, 1}, {12, kSelect, 1}}, Strips{2}, Strips{2}, Strips{2}},
        {"release", [&] { strip_->OnStripSwitch(0, kSelect, false); }, true, Leds{}, Strips{}, Strips{}, Strips{}},
        {"mute", [&] { strip_->OnStripSwitch(0, 1, true); }, true, Leds{}, Strips{}, Strips{}, Strips{}},
        {"no attention wanted", [&] { strip_->OnStripSwitch(0, kSelect, true); }, false,
         Leds{{6, kSelect, 0}, {5, kSelect, 1}, {12, kSelect, 1}}, Strips{2}, Strips{}, Strips{2}},
        {"touch with SelectViaTouch",
         [&] {
             node_.SetSelectViaTouch(true);
             strip_->SetFaderTouch(0, true);
         },
         false, Leds{{6, kSelect, 0}, {5, kSelect, 1}, {12, kSelect, 1}}, Strips{2}, Strips{}, Strips{2}},
        {"touch without",
         [&] {
             node_.SetSelectViaTouch(false);
             strip_->SetFaderTouch(0, true);
         },
         false, Leds{}, Strips{}, Strips{}, Strips{}},
    };
    for (const Case& c : cases) {
        node_.SetSelectedStrip(&other);
        node_.SetAttentionStrip(&other);
        node_.SetAttentionWhenSelect(c.attentionWhenSelect);
        c.act();
        EXPECT_EQ(node_.TakeSwitchLeds(), c.leds) << c.what;
        EXPECT_EQ(node_.TakeFocusStrips(), c.focus) << c.what;
        EXPECT_EQ(node_.TakeAttentionPosts(), c.attentionPosts) << c.what;
        EXPECT_EQ(node_.TakeBankRequests(), c.banks) << c.what;
        EXPECT_EQ(node_.SelectedStrip(), c.leds.empty() ? &other : strip_.get()) << c.what;
    }
}

// The application's LED changes reach the units' switch LEDs from the
// worker, while the strip is enabled and the node not frozen: switches 1, 2
// and select (primitive 1), the fader switch (primitive 8, lit at 0) and
// switch 3 (the fader's primitive 10).
TEST_F(ChanStripTest, TheApplicationsLedChangesReachTheChannelsSwitchLeds)
{
    using Leds = std::vector<std::array<int32_t, 3>>;
    constexpr uint32_t kFader = CKySurfaceQV2ChanStripFader::kFaderId;
    node_.SetStripChannels(2, {5, 12});
    struct Row {
        uint32_t control, primitive;
        uint16_t state;
        Leds leds;
    };
    const Row rows[] = {
        {1, 1, 1, {{5, 1, 1}, {12, 1, 1}}},
        {2, 1, 0, {{5, 2, 0}, {12, 2, 0}}},
        {4, 1, 1, {{5, 4, 1}, {12, 4, 1}}},
        {4, 1, 0, {{5, 4, 0}, {12, 4, 0}}},
        {kFader, 8, 0, {{5, 0, 1}, {12, 0, 1}}},
        {kFader, 8, 1, {{5, 0, 0}, {12, 0, 0}}},
        {kFader, 10, 1, {{5, 3, 1}, {12, 3, 1}}},
        {kFader, 0, 1, {}},
        {4, 0, 1, {}},
        {5, 1, 1, {}},
    };
    for (const Row& row : rows) {
        StateChange(row.control, row.primitive, row.state);
        rig_.Flush();
        EXPECT_EQ(node_.TakeSwitchLeds(), row.leds) << "control " << row.control << " primitive " << row.primitive;
    }
    EXPECT_EQ(node_.SelectedStrip(), strip_.get()) << "the application's selection is the surface's";
    EXPECT_EQ(node_.TakeBankRequests(), (std::vector<int32_t>{2}));

    // Frozen before the worker runs the call, or disabled: nothing lights.
    SectionTest::WorkerGate gate;
    gate.Close();
    StateChange(1, 1, 1);
    node_.SetFrozen(true);
    gate.Open();
    rig_.Flush();
    node_.SetFrozen(false);
    gate.Close();
    StateChange(2, 1, 1);
    strip_->SetEnabled(false);
    gate.Open();
    rig_.Flush();
    EXPECT_EQ(node_.TakeSwitchLeds(), Leds{});
}

// The application's fader value, changed or thawed, has the units show the
// strip anew on every channel that shows it: from the worker, while the
// strip is enabled and the node not frozen. Nothing else of the fader does.
TEST_F(ChanStripTest, TheApplicationsFaderValueRedrawsTheStripOnItsChannels)
{
    using Refreshes = std::vector<std::array<int32_t, 2>>;
    constexpr uint32_t kFader = CKySurfaceQV2ChanStripFader::kFaderId;
    const Refreshes everyChannel = {{2, -1}};
    struct Row {
        tEVT event;
        uint32_t control, primitive;
        Refreshes refreshes;
    };
    const Row rows[] = {
        {kEVT_PRIM_StateChange, kFader, 0, everyChannel},
        {kEVT_Thawed, kFader, 0, everyChannel},
        {kEVT_PRIM_StateChange, kFader, 1, {}},
        {kEVT_PRIM_StateChange, kFader, 8, {}},
        {kEVT_Thawed, kFader, 1, {}},
        {kEVT_PRIM_StateChange, 1, 0, {}},
    };
    for (const Row& row : rows) {
        strip_->OnPrimitiveCallback(row.event, 0, row.control, 0, row.primitive, nullptr, 40, nullptr);
        rig_.Flush();
        EXPECT_EQ(node_.TakeDisplayRefreshes(), row.refreshes)
            << "event " << row.event << " control " << row.control << " primitive " << row.primitive;
    }

    // Frozen before the worker runs the call, or disabled: nothing is shown.
    SectionTest::WorkerGate gate;
    gate.Close();
    StateChange(kFader, 0, 50);
    node_.SetFrozen(true);
    gate.Open();
    rig_.Flush();
    node_.SetFrozen(false);
    gate.Close();
    strip_->OnPrimitiveCallback(kEVT_Thawed, 0, kFader, 0, 0, nullptr, 60, nullptr);
    strip_->SetEnabled(false);
    gate.Open();
    rig_.Flush();
    EXPECT_EQ(node_.TakeDisplayRefreshes(), Refreshes{});
}

// A strip whose application models its first strip switch: the focus
// indicator's state 2 asks for the attention (always posted), and
// announces no strip item.
class ModelledChanStrip : public CKySurfaceQV2ChanStripFader {
public:
    using CKySurfaceQV2ChanStripFader::CKySurfaceQV2ChanStripFader;
    void SetFirstSwitchModelled(bool modelled)
    {
        KyScopedLock held(lock_);
        firstSwitchModelled_ = modelled;
    }
};

// The fixture's strip replaced by a modelled one at strip index 3, enabled.
ModelledChanStrip& ReplaceWithModelled(std::unique_ptr<CKySurfaceQV2ChanStripFader>& strip, FakeSectionNode& node)
{
    strip.reset();
    auto modelled = std::make_unique<ModelledChanStrip>(nullptr, u"Track-7", &node, u"Audio");
    modelled->SetStripIndex(3);
    modelled->SetEnabled(true);
    ModelledChanStrip& made = *modelled;
    strip = std::move(modelled);
    return made;
}

TEST_F(ChanStripTest, TheFocusIndicatorAsksForTheAttentionWhenTheFirstSwitchIsModelled)
{
    ModelledChanStrip& strip = ReplaceWithModelled(strip_, node_);
    struct Row {
        bool modelled;
        uint32_t primitive;
        uint16_t state;
        std::vector<int32_t> posts;
    };
    const Row rows[] = {
        {true, 0, 2, {3}}, {true, 1, 2, {3}}, {true, 0, 1, {}}, {true, 0, 0, {}}, {false, 0, 2, {}},
    };
    for (const Row& row : rows) {
        strip.SetFirstSwitchModelled(row.modelled);
        StateChange(CKySurfaceQV2ChanStripFader::kFocusSwitchId, row.primitive, row.state);
        rig_.Flush();
        EXPECT_EQ(node_.TakeAttentionPosts(), row.posts)
            << "modelled " << row.modelled << " primitive " << row.primitive << " state " << row.state;
    }
    EXPECT_TRUE(Settled().empty()) << "the focus indicator announces no strip item";

    strip.SetFirstSwitchModelled(true);
    strip.OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    StateChange(CKySurfaceQV2ChanStripFader::kFocusSwitchId, 0, 2);
    strip.OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    strip.SetEnabled(false);
    StateChange(CKySurfaceQV2ChanStripFader::kFocusSwitchId, 0, 2);
    EXPECT_EQ(node_.TakeAttentionPosts(), std::vector<int32_t>{}) << "a frozen or disabled strip asks nothing";
}

// The refresh sends switches 0 to 4 from the LED primitives to the channels
// that show the strip: the fader switch lit at 0; the select LED of a strip
// whose select switch the application does not model shows the attention;
// and the switch modes and the lone LEDs go to the same channels.
TEST_F(ChanStripTest, TheRefreshSendsTheSwitchLedsToTheStripsChannels)
{
    using Leds = std::vector<std::array<int32_t, 3>>;
    node_.SetStripChannels(2, {5, 12});
    node_.SetAttentionStrip(strip_.get());
    ASSERT_NE(StripControl(4), nullptr);
    KyPrimitiveControl* selectState = nullptr;
    ASSERT_EQ(StripControl(4)->GetPrimitive(0, selectState), 0);
    ASSERT_NE(selectState, nullptr);
    const int32_t select = selectState->IsInitializedByProcessorModeler() ? 0 : 1;
    const auto onChannel = [&](int32_t channel) {
        return Leds{{channel, 0, 1}, {channel, 1, 0}, {channel, 2, 0}, {channel, 3, 0}, {channel, 4, select}};
    };
    // The lone LEDs' ids sent to a channel, in order.
    const auto loneLeds = [](const Leds& leds, int32_t channel) {
        std::vector<int32_t> ids;
        for (const auto& led : leds)
            if (led[0] == channel)
                ids.push_back(led[1]);
        return ids;
    };
    const std::vector<int32_t> allLone{15, 16, 20, 21, 22};
    strip_->RefreshStrip(12);
    EXPECT_EQ(node_.TakeSwitchLeds(), onChannel(12));
    EXPECT_EQ(node_.TakeDisplayRefreshes(), (std::vector<std::array<int32_t, 2>>{{2, 12}}));
    const Leds lone = node_.TakeStripLeds();
    EXPECT_EQ(loneLeds(lone, 12), allLone);
    EXPECT_EQ(lone.size(), allLone.size()) << "channel 12 only";
    const Leds modes = node_.TakeSwitchModes();
    EXPECT_FALSE(modes.empty());
    for (const auto& mode : modes)
        EXPECT_EQ(mode[0], 12) << "switch " << mode[1];
    strip_->Refresh();
    EXPECT_EQ(node_.TakeDisplayRefreshes(), (std::vector<std::array<int32_t, 2>>{{2, -1}}));
    const Leds loneBoth = node_.TakeStripLeds();
    EXPECT_EQ(loneLeds(loneBoth, 5), allLone);
    EXPECT_EQ(loneLeds(loneBoth, 12), allLone);
    EXPECT_EQ(node_.TakeSwitchModes().size(), 2 * modes.size()) << "the same switches on both channels";
    Leds both;
    for (size_t i = 0; i < 5; ++i) {
        both.push_back(onChannel(5)[i]);
        both.push_back(onChannel(12)[i]);
    }
    EXPECT_EQ(node_.TakeSwitchLeds(), both);
    EXPECT_EQ(node_.TakeBankRequests(), std::vector<int32_t>{}) << "a refresh selects nothing";

    node_.SetAttentionStrip(nullptr);
    strip_->RefreshStrip(5);
    EXPECT_EQ(node_.TakeSwitchLeds().back(), (std::array<int32_t, 3>{5, 4, 0}));

    strip_->SetStripIndex(4);
    strip_->Refresh();
    EXPECT_EQ(node_.TakeSwitchLeds(), Leds{}) << "no channel shows the strip";
    strip_->SetStripIndex(2);
    strip_->SetEnabled(false);
    strip_->Refresh();
    EXPECT_EQ(node_.TakeSwitchLeds(), Leds{}) << "the strip is disabled";
    EXPECT_EQ(loneLeds(node_.TakeStripLeds(), 5).size(), allLone.size()) << "the refresh of channel 5 above only";
    EXPECT_EQ(node_.TakeStripLeds(), Leds{});
    EXPECT_EQ(node_.TakeDisplayRefreshes(), (std::vector<std::array<int32_t, 2>>{{2, 5}}))
        << "only the shown and enabled strip's refreshes show its displays";
}

}  // namespace

namespace {

// The multi-meter's indexes (primitives 16 to 23) reach the listeners of
// the strip's channels as item 8, numbered from 0, and raise no strip event.
TEST_F(ChanStripTest, MeterIndexesReachOnlyTheStripsChannels)
{
    node_.SetStripChannels(2, {5, 9});
    for (const uint32_t primitive : {16U, 18U, 23U})
        StateChange(CKySurfaceQV2ChanStripFader::kMultiMeterId, primitive, 4);
    StateChange(CKySurfaceQV2ChanStripFader::kMultiMeterId, 24, 4);
    EXPECT_TRUE(Settled().empty());
    EXPECT_EQ(node_.TakeChannelSignals(),
              (Events{{5, 8, 0, 4}, {9, 8, 0, 4}, {5, 8, 2, 4}, {9, 8, 2, 4}, {5, 8, 7, 4}, {9, 8, 7, 4}}));
}

// A press of one of the application's own knob-page switches (10001 to
// 10016, primitive 1) on a strip that models its first switch asks the node
// for the page the switch stands for; releases, other primitives, second
// switches and strips that do not model the switch ask nothing.
TEST_F(ChanStripTest, TheApplicationsKnobPageSwitchChoosesTheKnobPage)
{
    ModelledChanStrip& strip = ReplaceWithModelled(strip_, node_);
    struct Row {
        bool modelled;
        uint32_t control, primitive;
        uint16_t state;
        std::vector<int32_t> pages;
    };
    const Row rows[] = {
        {true, 10001, 1, 1, {1}}, {true, 10002, 1, 1, {0}}, {true, 10003, 1, 1, {2}}, {true, 10004, 1, 1, {5}},
        {true, 10005, 1, 1, {4}}, {true, 10006, 1, 1, {3}}, {true, 10007, 1, 1, {6}}, {true, 10008, 1, 1, {7}},
        {true, 10009, 1, 1, {3}}, {true, 10016, 1, 1, {3}}, {true, 10001, 1, 0, {}},  {true, 10001, 0, 1, {}},
        {true, 10017, 1, 1, {}},  {false, 10004, 1, 1, {}}, {true, 10000, 1, 1, {}},
    };
    for (const Row& row : rows) {
        strip.SetFirstSwitchModelled(row.modelled);
        const size_t before = node_.KnobPages().size();
        StateChange(row.control, row.primitive, row.state);
        rig_.Flush();
        const auto asked = node_.KnobPages();
        std::vector<int32_t> pages;
        for (size_t i = before; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].first, &strip);
            pages.push_back(asked[i].second);
        }
        EXPECT_EQ(pages, row.pages) << "control " << row.control << " primitive " << row.primitive << " state "
                                    << row.state << " modelled " << row.modelled;
    }
}

// While the strip's knob sets are its own, a second switch (10017 to 10032)
// is the cell at its place among them, with role 26 for its press primitive
// and no member id.
TEST_F(ChanStripTest, SecondSwitchesOfTheStripsOwnKnobSetsReachThePersonalities)
{
    StateChange(10017, 1, 1);
    StateChange(10032, 1, 0);
    StateChange(10020, 0, 1);
    rig_.Flush();
    using Update = std::array<int32_t, 7>;
    EXPECT_EQ(
        node_.KnobCellUpdates(),
        (std::vector<Update>{{2, 0, 10017, -1, 26, 1, 0}, {2, 15, 10032, -1, 26, 0, 0}, {2, 3, 10020, -1, -1, 1, 0}}));
}

}  // namespace
