// The mix unit's display manager over the node that P (razev_mixer_app, on
// its twelve-strip mixer) attaches to: its real channel-strip sections, the
// node accessor and the eight channel views, flushing to a simulated mix
// unit over a real link. A level P sets on its fourth strip's meter moves
// the meter of display 3 alone. Needs the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/units/base/CChanInfoMultiMeter.h"
#include "surfaceapp/units/base/CChanInfoTrackName.h"
#include "surfaceapp/units/base/SurfacePersonality.h"
#include "surfaceapp/units/base/tests/ChanInfoDrawing.h"
#include "surfaceapp/units/mix/src/CFaderUnitOLedMgr.h"

namespace {

// The meter's columns at the left of each display.
constexpr int kMeterWidth = 17;

class PlainMixPersonality : public SurfacePersonality {
public:
    PlainMixPersonality() : SurfacePersonality(2, 8) {}
    void BuildHandlerTable() override {}
};

class FaderOLedLevelPeerTest : public NodeTest::SectionPeerFixture {
protected:
    // Before the fixture's worker thread reads the environment that the
    // application's set-up writes.
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        SetMainThreadId();
        units_->AddUnit(2, 8, 8);
        Start("mixer12.json", "MixerTwelve", "OledLevel");
        if (HasFatalFailure())
            return;
        CKyNodeQV2* node = AttachAs(u"Oled Level");
        ASSERT_NE(node, nullptr) << "P's node was not attached";
        manager_.OnWorker([&] { node->Activate(); });
        // Below meter level 3 P sends its levels as the meter's values, not
        // in the batched meter stream.
        ASSERT_NE(p_->Command("setattr node 94 int 1").find("\"status\":0"), std::string::npos);
        ASSERT_NO_FATAL_FAILURE(sim_.Start());
        ASSERT_TRUE(display_->CreateDefault(1));
    }
    void TearDown() override
    {
        display_->Close();
        sim_.Stop();
        SectionPeerFixture::TearDown();
    }
    void Ticks()
    {
        for (int i = 0; i < CQDWindow::kTicksPerFlush; ++i)
            display_->Draw(CQDWindow::kDrawTick);
        sim_.Settle();
    }
    // Whether the condition comes true, the display ticking meanwhile.
    bool Becomes(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            Ticks();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    static int Number(const std::string& line, const char* name) { return std::stoi(SimUnitLink::Field(line, name)); }

    SimUnitLink sim_{2};
    std::shared_ptr<PlainMixPersonality> personality_ = std::make_shared<PlainMixPersonality>();
    std::shared_ptr<CFaderUnitOLedMgr> display_ = std::make_shared<CFaderUnitOLedMgr>(sim_.Link(), personality_);
};

TEST_F(FaderOLedLevelPeerTest, ALevelFromTheApplicationMovesOnlyItsMeter)
{
    CChannelInfoView* view = display_->GetView(3);
    ASSERT_TRUE(Becomes([&] {
        // The refresh that the nodes' change (event 50) makes, until P's
        // strip has come in full.
        display_->OnNodeChange(50);
        return view->TrackName()->GetName() == "Audio 4" && view->Meter()->GetMeterCount() == 4;
    })) << "channel 3 never showed P's fourth strip with its four meters";
    Ticks();
    sim_.Clear();
    std::vector<int32_t> others;
    for (int i = 0; i < 8; ++i)
        others.push_back(display_->GetView(i)->Meter()->GetEntry(0).level);
    ASSERT_NE(p_->Command("setindex strip4 10034 0 100").find("\"status\":0"), std::string::npos);
    ASSERT_TRUE(Becomes([&] { return view->Meter()->GetEntry(0).level == -20; })) << "the level never came";
    Ticks();
    const std::vector<std::string> bodies = sim_.Received("UPDT CHAN DISP");
    ASSERT_FALSE(bodies.empty());
    for (const std::string& body : bodies) {
        EXPECT_EQ(Number(body, "section"), 3) << body;
        EXPECT_LE(Number(body, "x") + Number(body, "width"), kMeterWidth) << "the meter alone: " << body;
    }
    for (int i = 0; i < 8; ++i) {
        if (i != 3) {
            EXPECT_EQ(display_->GetView(i)->Meter()->GetEntry(0).level, others[size_t(i)]) << i;
        }
    }
}

}  // namespace
