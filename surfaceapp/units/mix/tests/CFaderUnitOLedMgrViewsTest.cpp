// The mix unit's display manager drawing its eight channel views over the
// node accessor on a node whose strips answer scripted items, and flushing
// them to a simulated mix unit over a real link: what each display gets,
// what a change sends, and what the node events do to the views' modes.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "surfaceapp/draw/tests/GoldenPicture.h"
#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/node/CBatchMeterLevels.h"
#include "surfaceapp/units/base/CChanInfoMultiMeter.h"
#include "surfaceapp/units/base/CChanInfoTrackName.h"
#include "surfaceapp/units/base/SurfacePersonality.h"
#include "surfaceapp/units/base/tests/ChanInfoDrawing.h"
#include "surfaceapp/units/base/tests/ChanInfoNodeFixture.h"
#include "surfaceapp/units/mix/src/CFaderUnitOLedMgr.h"

namespace {

using V = CChannelInfoView;

// A mix unit's personality whose mode flags the test sets.
class ModeMixPersonality : public SurfacePersonality {
public:
    ModeMixPersonality() : SurfacePersonality(2, 8) {}
    void BuildHandlerTable() override {}
    bool GetModeFlag1() override { return active.load(); }
    bool GetModeFlag2() override { return false; }
    bool GetModeFlag3() override { return config.load(); }
    std::atomic<bool> active{false};
    std::atomic<bool> config{false};
};

class FaderOLedViewsTest : public testing::Test {
protected:
    FaderOLedViewsTest()
    {
        EnsureGuiApplication();
        SetMainThreadId();
        // Channel 3 shows strip "Sd", the selected one.
        node_.script.Text("Sd", V::kTrackName, u"Kick");
        node_.script.Text("Sd", V::kTrackNumber, u"3");
        node_.script.Value("Sd", V::kMeterCount, 2);
        node_.script.Value("Sd", V::kMeterScale, 0);
        node_.script.Value("Sd", V::kMeterLevel, -21);
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(sim_.Start());
        ASSERT_TRUE(manager_->CreateDefault(1));
    }
    void TearDown() override
    {
        manager_->Close();
        sim_.Stop();
        CBatchMeterLevels::Get().Clear();
    }
    // Three update ticks: the third flushes.
    void Ticks()
    {
        for (int i = 0; i < CQDWindow::kTicksPerFlush; ++i)
            manager_->Draw(CQDWindow::kDrawTick);
        sim_.Settle();
    }
    std::vector<std::string> Bodies() { return sim_.Received("UPDT CHAN DISP"); }
    static int Number(const std::string& line, const char* name) { return std::stoi(SimUnitLink::Field(line, name)); }

    ChanInfoTest::NodeFixture node_;
    SimUnitLink sim_{2};
    std::shared_ptr<ModeMixPersonality> personality_ = std::make_shared<ModeMixPersonality>();
    std::shared_ptr<CFaderUnitOLedMgr> manager_ = std::make_shared<CFaderUnitOLedMgr>(sim_.Link(), personality_);
};

TEST_F(FaderOLedViewsTest, EachDisplayGetsItsViewAndAMeterChangeOnlyItsOwn)
{
    Ticks();
    std::set<int> sections;
    for (const std::string& body : Bodies()) {
        sections.insert(Number(body, "section"));
        EXPECT_EQ(Number(body, "control"), 6) << body;
        EXPECT_LE(Number(body, "x") + Number(body, "width"), 128) << "the display's own coordinates: " << body;
        EXPECT_LE(Number(body, "y") + Number(body, "height"), 64) << body;
        EXPECT_EQ(Number(body, "height") % 8, 0) << "whole bands of 8 rows: " << body;
    }
    EXPECT_EQ(sections, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(manager_->GetView(3)->TrackName()->GetName(), "Kick");

    const QImage display = manager_->GetPicture().copy(272, 3, 128, 64);
    EXPECT_TRUE(MatchesGolden(display, "fader-display-3-kick", true));

    sim_.Clear();
    node_.Notify(3, V::kMeterLevel, 1, -6);
    Ticks();
    const std::vector<std::string> later = Bodies();
    ASSERT_FALSE(later.empty());
    for (const std::string& body : later) {
        EXPECT_EQ(Number(body, "section"), 3) << body;
        EXPECT_LT(Number(body, "x"), 17) << "the meter alone: " << body;
    }
}

// The batched levels of the application's meters, named by each strip's
// meter number (item 19, read at the refresh), reach the view of the
// channel that shows the strip at the next flush, and only its meter is sent; levels of a meter no
// channel shows, or a repeat, change and send nothing.
TEST_F(FaderOLedViewsTest, BatchedLevelsMoveTheMeterOfTheStripsViewOnly)
{
    constexpr int32_t kMeterNumberItem = 19;
    // Strips "Sa" to "Sd" on channels 0 to 3 carry meters 10 to 13; the
    // channels from 4 on show no strip, whose items would answer 0.
    for (int i = 0; i < 4; ++i)
        node_.script.Value(std::string("S") + char('a' + i), kMeterNumberItem, 10 + i);
    // The nodes' change refreshes the views, which takes the numbers.
    manager_->OnNodeChange(50);
    Ticks();
    std::vector<int32_t> before;
    for (int i = 0; i < 8; ++i)
        before.push_back(manager_->GetView(i)->Meter()->GetEntry(0).level);

    CBatchMeterLegs legs;
    legs.count = 2;
    legs.level = {-6, -30, 0, 0, 0, 0, 0, 0};
    legs.peak = {-3, -20, 0, 0, 0, 0, 0, 0};
    legs.clip = {true, false};
    struct Case {
        const char* name;
        int32_t meter;
        bool moves;
    };
    const Case cases[] = {
        {"channel 3's strip", 13, true},
        {"the same levels again", 13, false},
        {"a meter no strip carries", 99, false},
        {"meter 0, which the channels without a strip would answer", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.Clear();
        CBatchMeterLevels::Get().Publish(c.meter, legs);
        Ticks();
        Ticks();
        const std::vector<std::string> bodies = Bodies();
        EXPECT_EQ(bodies.empty(), !c.moves);
        for (const std::string& body : bodies) {
            EXPECT_EQ(Number(body, "section"), 3) << body;
            EXPECT_LT(Number(body, "x"), 17) << "the meter alone: " << body;
        }
        for (int i = 0; i < 8; ++i) {
            if (i != 3) {
                EXPECT_EQ(manager_->GetView(i)->Meter()->GetEntry(0).level, before[size_t(i)]) << i;
            }
        }
    }
    CChanInfoMultiMeter& meter = *manager_->GetView(3)->Meter();
    EXPECT_EQ(meter.GetEntry(0).level, -6);
    EXPECT_EQ(meter.GetEntry(1).level, -30);
    EXPECT_EQ(meter.GetEntry(0).peak, -3);
    EXPECT_TRUE(meter.GetEntry(0).clip);
    EXPECT_FALSE(meter.GetEntry(1).clip);
}

// What the simulated unit decodes for display 3, in either packing, is
// the display's part of the manager's picture: lit where it is not black.
TEST_F(FaderOLedViewsTest, TheSimulatedUnitShowsWhatTheDisplayDraws)
{
    for (const int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        sim_.Unit().SetInfo16(72, uint16_t(type));
        manager_->SetDisplayType(type);
        manager_->GetView(3)->InvalidateAll();
        Ticks();
        UnitSim::SimPicture shown;
        ASSERT_TRUE(sim_.Unit().GetPicture("oled-3-6", shown));
        const QImage drawn = manager_->GetPicture().copy(272, 3, 128, 64).convertToFormat(QImage::Format_RGB32);
        int differ = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool lit = (drawn.pixel(x, y) & 0xFFFFFF) != 0;
                differ += (shown.pixels[size_t(y) * 128 + size_t(x)] == 0xFFFF) != lit ? 1 : 0;
            }
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(FaderOLedViewsTest, MeterValuesForAViewOutsideTheEightAreDropped)
{
    manager_->Draw(CQDWindow::kDrawRequested);
    for (const int32_t view : {-1, 8, INT_MIN}) {
        manager_->SetMeterLevel(view, 0, -6);
        manager_->SetMeterPeak(view, 0, -6);
        manager_->SetMeterClip(view, 0, true);
        EXPECT_TRUE(manager_->RenderList().empty()) << view;
    }
    manager_->SetMeterLevel(3, 0, -6);
    EXPECT_EQ(manager_->GetView(3)->Meter()->GetEntry(0).level, -6);
}

TEST_F(FaderOLedViewsTest, AnAreaOfADisplayGoesToItInItsOwnCoordinates)
{
    manager_->SetDisplayType(0);
    manager_->Draw(CQDWindow::kDrawRequested);
    sim_.Settle();
    sim_.Clear();
    manager_->AddDirtyRect({282, 10, 20, 8}, 4, CQDDirtyRect::kSendAndShow);
    manager_->Draw(CQDWindow::kDrawRequested);
    sim_.Settle();
    const std::vector<std::string> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Number(bodies[0], "section"), 3);
    EXPECT_EQ(Number(bodies[0], "x"), 10);
    EXPECT_EQ(Number(bodies[0], "y"), 7);
    EXPECT_EQ(Number(bodies[0], "width"), 20);
    EXPECT_EQ(Number(bodies[0], "height"), 8);
}

TEST_F(FaderOLedViewsTest, NodeEventsSetTheModesAndAReconnectKeepsThem)
{
    const auto attend = [this](int32_t strip) {
        node_.OnWorker([&] { node_.Node().Attention().SetAttentionStrip(strip, 0); });
    };
    attend(3);
    personality_->active = true;
    personality_->config = true;
    manager_->OnNodeChange(46);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(manager_->GetView(i)->IsHighlighted(), i == 3) << i;
        EXPECT_TRUE(manager_->GetView(i)->IsNodeActiveMode()) << i;
        EXPECT_TRUE(manager_->GetView(i)->IsConfigMode()) << i;
    }
    // 67 reconnects and refreshes but leaves the modes as they were, even
    // where the node's would change them.
    personality_->config = false;
    manager_->GetView(3)->Disconnect();
    manager_->OnNodeChange(67);
    EXPECT_TRUE(manager_->GetView(3)->IsHighlighted());
    EXPECT_TRUE(manager_->GetView(3)->IsNodeActiveMode());
    EXPECT_TRUE(manager_->GetView(5)->IsConfigMode());
    EXPECT_TRUE(manager_->GetView(3)->IsConnected());
    // An event of no group changes nothing either.
    manager_->OnNodeChange(12);
    EXPECT_TRUE(manager_->GetView(3)->IsHighlighted());
    // A state update takes the node's modes again; the views of channels
    // without a strip (-1) are not highlighted by an attention elsewhere.
    attend(1);
    manager_->OnNodeChange(46);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(manager_->GetView(i)->IsHighlighted(), i == 1) << i;
    EXPECT_FALSE(manager_->GetView(5)->IsConfigMode());
}

// With no strip selected (-1), the views of channels that show no strip
// (their strip is -1 too) are not highlighted, nor any other.
TEST_F(FaderOLedViewsTest, NoSelectedStripHighlightsNoView)
{
    node_.OnWorker([&] { node_.Node().Attention().SetAttentionStrip(3, 0); });
    personality_->active = true;
    manager_->OnNodeChange(46);
    ASSERT_TRUE(manager_->GetView(3)->IsHighlighted());
    node_.OnWorker([&] { node_.Node().Attention().Forget(*node_.Node().VisibleStrips()[3]); });
    manager_->OnNodeChange(46);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(manager_->GetView(i)->IsHighlighted()) << i;
        EXPECT_TRUE(manager_->GetView(i)->IsNodeActiveMode()) << i;
    }
}

TEST_F(FaderOLedViewsTest, UnitInformationShowsOnTheFirstViewAndMetersWaitMeanwhile)
{
    manager_->ShowUnitInfo(true, nullptr);
    EXPECT_TRUE(manager_->IsShowingUnitInfo());
    EXPECT_TRUE(manager_->GetView(0)->IsShowingUnitInfo());
    manager_->SetMeterLevel(3, 0, -6);
    EXPECT_NE(manager_->GetView(3)->Meter()->GetEntry(0).level, -6) << "no meters while the page is shown";
    manager_->ShowUnitInfo(false, nullptr);
    EXPECT_FALSE(manager_->GetView(0)->IsShowingUnitInfo());
    manager_->SetMeterLevel(3, 0, -6);
    EXPECT_EQ(manager_->GetView(3)->Meter()->GetEntry(0).level, -6);
}

}  // namespace
