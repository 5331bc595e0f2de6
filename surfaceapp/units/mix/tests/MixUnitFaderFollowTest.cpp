// The mix unit's motor faders against the application's fader values, on a
// real mix unit linked to its simulated counterpart, with a node manager
// whose focused node has channel strips that answer a fader position the
// test sets: an untouched fader follows the application, a touched one
// keeps where the hand puts it, and its release sends the application's
// value of that moment. And the node's modes as the personality shows them:
// the "Chan" key's channel mode and flip become the views' mode flags, and
// the node's deactivation puts the mode, page and "Chan" LEDs out; the
// application's knob page of the attention strip sets the knob mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "surfaceapp/node/CChannelTable.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/units/base/tests/PersonalityLinkTest.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"
#include "surfaceapp/units/mix/src/MixUnitPersonality.h"

namespace {

using UnitWireTest::Eventually;

constexpr uint8_t kTimedControlMessage = 27;
constexpr uint32_t kFaderControl = 0;
constexpr uint32_t kFaderValuePrimitive = 0;
constexpr uint32_t kFaderTouchPrimitive = 1;
constexpr int kStrips = 4;
constexpr uint8_t kKeyMessage = 0;
constexpr uint32_t kNavKeys = 8;
constexpr uint32_t kMiscKeys = 10;
constexpr uint32_t kKeyLedPrimitive = 1;

// A channel strip whose application's fader stands at a position the test
// sets; it records the touches it is told of.
class PositionedStrip : public CKySurfaceQV2ChanStrip {
public:
    PositionedStrip() : CKySurfaceQV2ChanStrip(nullptr, u"strip", nullptr, u"Audio") {}
    uint16_t GetAutomationMode() override { return 0; }
    void SetAutomationMode(int) override {}
    tERR GetSwitchMode(int, int32_t& mode) override
    {
        mode = 0;
        return 0;
    }
    uint16_t GetFaderPosition() override { return position.load(); }
    void SetFaderTouch(int, bool touched) override
    {
        std::lock_guard<std::mutex> held(touchesMutex);
        touches.push_back(touched);
    }
    std::vector<bool> Touches()
    {
        std::lock_guard<std::mutex> held(touchesMutex);
        return touches;
    }

    std::atomic<uint16_t> position{0};

private:
    std::mutex touchesMutex;
    std::vector<bool> touches;
};

// The node's section of one channel-strip processor: a PositionedStrip.
class PositionedSection : public CNodeSection {
public:
    KySurface& Surface() override { return strip; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>&) override { return 0; }
    void SetEnabled(bool) override {}
    void Refresh() override {}
    CKySurfaceQV2ChanStrip* ChannelStrip() override { return &strip; }

    PositionedStrip strip;
};

class MixUnitFaderFollowTest : public PersonalityLinkTest {
protected:
    MixUnitFaderFollowTest() : PersonalityLinkTest(2, "ZI Ziv Sim (Desk A)")
    {
        mix_ = std::static_pointer_cast<SurfaceInfoMU>(unit_);
        MixUnitPersonality::Environment environment = MixUnitPersonality::DefaultEnvironment();
        environment.units = [this] { return &mine_; };
        personality_ = std::make_shared<MixUnitPersonality>(std::move(environment));
        SurfacePersonalityRegistry::Instance().Register(personality_);
        Connect();
        {
            KyScopedLock held(KyGlobalAppLock());
            mix_->BuildControls(0);
            personality_->Initialise();
        }
        StartNode();
        // What the activation sent the faders is not the test's.
        Flush(0, 1);
        for (int s = 0; s < kStrips; ++s)
            seen_.push_back(FaderPositions(uint32_t(s)).size());
    }
    ~MixUnitFaderFollowTest() override
    {
        OnWorker([this] { nodes_.reset(); });
        {
            KyScopedLock held(KyGlobalAppLock());
            mix_->RemoveControls();
        }
        SurfacePersonalityRegistry::Delete();
        personality_.reset();
    }

    // A node manager whose focused node shows kStrips channel strips on the
    // unit's first channels.
    void StartNode()
    {
        CSectionMakers makers;
        makers[CSectionKind::ChannelStrip] = [this](CKyNodeQV2&, const CSectionRequest&) {
            auto section = std::make_unique<PositionedSection>();
            strips_.push_back(&section->strip);
            return section;
        };
        OnWorker([&] { nodes_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{makers, "", nullptr}); });
        NodeTest::AddChannelStrips(*state_, kStrips);
        units_->AddUnit(2, 8, 8);
        OnWorker([this] {
            nodes_->SetUnits(units_);
            nodes_->AssignNode(std::make_unique<NodeTest::FakeAppNode>(state_), NodeTest::App("ws1", u"Mixer", 42), 0);
            node_ = nodes_->GetFocusedNode();
            ASSERT_NE(node_, nullptr);
            node_->Activate();
        });
        ASSERT_EQ(strips_.size(), size_t(kStrips));
    }

    // The application's fader of strip s stands at position, and the
    // personality hears of it on the unit's channel s as when the
    // application's value arrives (the node's channels here are a fake's,
    // whose own personality of the unit type takes the node's calls).
    void ApplicationMoves(int s, uint16_t position)
    {
        Strip(s).position.store(position);
        OnWorker([&] { personality_->OnApplicationFader(*node_, s, s); });
    }
    // The strip section that strip s of the unit shows.
    PositionedStrip& Strip(int s)
    {
        PositionedStrip* shown = nullptr;
        OnWorker([&] {
            const CNodeBanking::StripPtr strip = node_->Banking().GetStripForChannel(personality_.get(), s, false, 0);
            if (strip != nullptr && strip->section != nullptr)
                shown = static_cast<PositionedStrip*>(strip->section->ChannelStrip());
        });
        EXPECT_NE(shown, nullptr) << s;
        return *shown;
    }
    void Tap(uint32_t section, uint32_t control)
    {
        ASSERT_TRUE(sim_.SendMessage(kKeyMessage, {section, control, 0, 1}));
        ASSERT_TRUE(sim_.SendMessage(kKeyMessage, {section, control, 0, 0}));
    }
    void Touch(uint32_t s, bool touched)
    {
        ASSERT_TRUE(
            sim_.SendMessage(kTimedControlMessage, {s, kFaderControl, kFaderTouchPrimitive, touched ? 1 : 0, 12345}));
    }
    // The fader positions the unit received for strip s, in order, since
    // the fixture was set up.
    std::vector<int64_t> FaderPositions(uint32_t s)
    {
        std::vector<int64_t> values = ValuesAt(s, kFaderControl, kFaderValuePrimitive);
        const size_t skip = s < seen_.size() ? seen_[s] : 0;
        values.erase(values.begin(), values.begin() + std::ptrdiff_t(std::min(skip, values.size())));
        return values;
    }
    // Every fader position sent before has reached the unit: strip `marker`
    // (untouched) is moved to `position` and the unit reads it, after
    // whatever the worker sent before.
    void Flush(int marker, uint16_t position)
    {
        ApplicationMoves(marker, position);
        ASSERT_TRUE(Eventually([&] {
            const std::vector<int64_t> values = FaderPositions(uint32_t(marker));
            return !values.empty() && values.back() == position;
        }));
    }

    std::shared_ptr<SurfaceInfoMU> mix_;
    std::shared_ptr<MixUnitPersonality> personality_;
    std::shared_ptr<NodeTest::AppNodeState> state_ = std::make_shared<NodeTest::AppNodeState>();
    std::shared_ptr<NodeTest::FakeUnitChannels> units_ = std::make_shared<NodeTest::FakeUnitChannels>();
    std::unique_ptr<CKyNodeManager> nodes_;
    CKyNodeQV2* node_ = nullptr;
    std::vector<PositionedStrip*> strips_;
    std::vector<size_t> seen_;
};

TEST_F(MixUnitFaderFollowTest, ATouchedFaderHoldsTheApplicationsValueAndItsReleaseSendsIt)
{
    // Untouched, the motor fader follows each value of the application.
    ApplicationMoves(3, 500);
    ASSERT_TRUE(Eventually([&] { return FaderPositions(3) == std::vector<int64_t>{500}; }));

    // Touched: the touch reaches the strip, and the application's values
    // stay off the fader while the other faders go on following.
    Touch(3, true);
    ASSERT_TRUE(Eventually([&] { return Strip(3).Touches() == std::vector<bool>{true}; }));
    ApplicationMoves(3, 640);
    ApplicationMoves(3, 700);
    Flush(1, 111);
    EXPECT_EQ(FaderPositions(3), std::vector<int64_t>{500});

    // Released: the fader goes to the application's value of now, once.
    Touch(3, false);
    ASSERT_TRUE(Eventually([&] { return FaderPositions(3) == (std::vector<int64_t>{500, 700}); }));
    EXPECT_EQ(Strip(3).Touches(), (std::vector<bool>{true, false}));
    Flush(1, 222);
    EXPECT_EQ(FaderPositions(3), (std::vector<int64_t>{500, 700}));

    // And follows again.
    ApplicationMoves(3, 90);
    ASSERT_TRUE(Eventually([&] { return FaderPositions(3) == (std::vector<int64_t>{500, 700, 90}); }));
}

// A bank refresh that leaves the strips where they are (the node's
// activation does one, and so does a resync) darkens their LEDs for the
// redraw that follows, but sends each motor fader straight to its
// application's position: a motor sent through 0 would jump. A fader under
// the hand stays where the hand holds it.
TEST_F(MixUnitFaderFollowTest, ABankRefreshSendsEachMotorFaderStraightToItsApplicationsPosition)
{
    CUnitPersonalities::Register(personality_);
    ApplicationMoves(3, 500);
    ApplicationMoves(2, 300);
    ASSERT_TRUE(Eventually([&] {
        return FaderPositions(3) == std::vector<int64_t>{500} && FaderPositions(2) == std::vector<int64_t>{300};
    }));
    Touch(2, true);
    ASSERT_TRUE(Eventually([&] { return Strip(2).Touches() == std::vector<bool>{true}; }));
    OnWorker([&] { node_->Banking().SetBank(0, CChannelTable::kKindRefreshStrips | CChannelTable::kKindUpdateMode); });
    Flush(1, 111);
    EXPECT_EQ(FaderPositions(3), (std::vector<int64_t>{500, 500}));
    EXPECT_EQ(FaderPositions(2), std::vector<int64_t>{300});
}

// The touch of one fader holds only that fader.
TEST_F(MixUnitFaderFollowTest, ATouchHoldsOnlyItsOwnFader)
{
    Touch(2, true);
    ASSERT_TRUE(Eventually([&] { return Strip(2).Touches() == std::vector<bool>{true}; }));
    for (int s = 0; s < kStrips; ++s)
        ApplicationMoves(s, uint16_t(100 + s));
    Flush(0, 5);
    for (int s = 0; s < kStrips; ++s)
        EXPECT_EQ(FaderPositions(uint32_t(s)).empty(), s == 2) << s;
}

// "Chan" switches channel mode and, with the shift layer, flip: the
// personality's first and second mode flags; the third is the alternate
// layer, off here.
TEST_F(MixUnitFaderFollowTest, TheChanKeysModesAreTheModeFlagsTheViewsRead)
{
    CUnitPersonality& asked = *personality_;
    const auto flags = [&] {
        std::array<bool, 3> now{};
        OnWorker([&] { now = {asked.GetModeFlag1(), asked.GetModeFlag2(), asked.GetModeFlag3()}; });
        return now;
    };
    EXPECT_EQ(flags(), (std::array<bool, 3>{false, false, false}));
    Tap(kNavKeys, uint32_t(MixUnitPersonality::kChanKey));
    EXPECT_TRUE(Eventually([&] { return flags() == std::array<bool, 3>{true, false, false}; })) << "channel mode";
    Tap(kNavKeys, uint32_t(MixUnitPersonality::kChanKey));
    EXPECT_TRUE(Eventually([&] { return flags() == std::array<bool, 3>{false, false, false}; }));
    // Shift Left latched by a tap, then "Chan": flip.
    Tap(kMiscKeys, uint32_t(MixUnitPersonality::kShiftLeftKey));
    Tap(kNavKeys, uint32_t(MixUnitPersonality::kChanKey));
    EXPECT_TRUE(Eventually([&] { return flags() == std::array<bool, 3>{false, true, false}; })) << "flip";
}

// The application's own knob-page switch, through the node, chooses the
// personality's knob mode only for the strip that has the attention: page
// 2 (a mode that wants channel mode) turns the "Chan" key's channel mode on.
TEST_F(MixUnitFaderFollowTest, TheApplicationsKnobPageOfTheAttentionStripSetsTheKnobMode)
{
    CUnitPersonalities::Register(personality_);
    CUnitPersonality& asked = *personality_;
    const auto channelMode = [&] {
        bool on = false;
        OnWorker([&] { on = asked.GetModeFlag1(); });
        return on;
    };
    ASSERT_FALSE(channelMode());
    KySurface* attention = nullptr;
    KySurface* other = nullptr;
    OnWorker([&] {
        const CStripAttention::StripPtr strip = node_->Attention().GetAttentionStrip();
        ASSERT_NE(strip, nullptr);
        // The application publishes the strip's page controls.
        strip->ownPageControls = true;
        attention = &strip->section->Surface();
        for (const auto& visible : node_->VisibleStrips())
            if (&visible->section->Surface() != attention)
                other = &visible->section->Surface();
    });
    ASSERT_NE(attention, nullptr);
    ASSERT_NE(other, nullptr);
    OnWorker([&] { node_->SelectKnobPage(*other, 2); });
    EXPECT_FALSE(channelMode()) << "a strip without the attention chose it";
    OnWorker([&] { node_->SelectKnobPage(*attention, 2); });
    EXPECT_TRUE(channelMode());
}

// The node going away puts out the mode key, the page keys and "Chan" of
// the personality in the list the node tells (here in the fake channels'
// personality's place).
TEST_F(MixUnitFaderFollowTest, DeactivatingTheNodePutsOutTheModePageAndChanLeds)
{
    CUnitPersonalities::Register(personality_);
    Tap(kNavKeys, uint32_t(MixUnitPersonality::kChanKey));
    ASSERT_TRUE(Eventually([&] {
        const std::vector<int64_t> chan = ValuesAt(kNavKeys, uint32_t(MixUnitPersonality::kChanKey), kKeyLedPrimitive);
        return !chan.empty() && chan.back() == 1;
    })) << "Chan never lit";
    OnWorker([&] { node_->Deactivate(false); });
    for (int key : {MixUnitPersonality::kInsertsKey, MixUnitPersonality::kEqKey, MixUnitPersonality::kAuxKey,
                    MixUnitPersonality::kPanKey, MixUnitPersonality::kPageLeftKey, MixUnitPersonality::kPageRightKey,
                    MixUnitPersonality::kChanKey})
        EXPECT_TRUE(Eventually([&] {
            const std::vector<int64_t> led = ValuesAt(kNavKeys, uint32_t(key), kKeyLedPrimitive);
            return !led.empty() && led.back() == 0;
        })) << "key "
            << key << " stayed lit";
}

}  // namespace
