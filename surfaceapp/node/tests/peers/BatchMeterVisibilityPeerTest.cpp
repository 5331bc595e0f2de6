// The meter selection against the simulated application P (razev_mixer_app)
// publishing the twelve-strip mixer, with the node of this process attached
// and focused: once the window is open and the application ready, the
// selection takes P's twelve strips and shows P the meters of all twelve in
// one visibility change; at a meter level below 3 it shows nothing, and
// shows only the visible strips' meters once the level is 3. Needs
// the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "surfaceapp/node/CBatchMeterState.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"

namespace {

using namespace NodeTest;

// The fader strip item that holds its multi-meter's number.
constexpr int32_t kMeterNumberItem = 19;

class BatchMeterVisibilityPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        Start("mixer12.json", "MixerTwelve", "MeterVisibility");
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(p_->Command("setattr node 94 int 3").empty());
        node_ = AttachAs(u"Meter Visibility");
        ASSERT_NE(node_, nullptr) << "P's node was not attached";
        manager_.OnWorker([&] { node_->Activate(); });
    }
    void TearDown() override
    {
        state_.windowOpen.store(false);
        state_.applicationReady.store(false);
        state_.needsInitialisation.store(true);
        state_.SizeBatchedFlags(0);
        state_.firstVisible.store(0);
        state_.stripCount.store(0);
        state_.shownStrips.store(1);
        state_.metersPerRead.store(CBatchMeterState::kAllMeters);
        SectionPeerFixture::TearDown();
    }
    void SetLevels(int32_t level)
    {
        manager_.OnWorker([&] {
            node_->SetAttribute2Uint32Int32(CBatchMeterState::kMeterLevelAttribute, level, false);
            node_->SetAttribute2Uint32Int32(CBatchMeterState::kPeerMeterLevelAttribute, level, false);
        });
    }
    // The meters of P's next visibility event, shown and hidden; -1, -1 when
    // none came.
    std::pair<int, int> NextVisibility()
    {
        const std::string line = p_->Line("\"event\":65");
        if (line.empty())
            return {-1, -1};
        const nlohmann::json event = nlohmann::json::parse(line);
        return {int(event.at("shown").size()), int(event.at("hidden").size())};
    }

    CBatchMeterState& state_ = CBatchMeterState::Get();
    CKyNodeQV2* node_ = nullptr;
};

TEST_F(BatchMeterVisibilityPeerTest, TheTwelveStripsMetersAreShownOnceTheWindowIsOpenAndTheApplicationReady)
{
    SetLevels(3);
    manager_.OnWorker([&] { state_.Initialise(true); });
    EXPECT_TRUE(state_.needsInitialisation.load()) << "the window is not open yet";
    state_.windowOpen.store(true);
    manager_.OnWorker([&] { state_.Initialise(false); });
    EXPECT_FALSE(state_.needsInitialisation.load());
    EXPECT_EQ(state_.stripCount.load(), 12);
    EXPECT_EQ(state_.shownStrips.load(), 12u);
    EXPECT_EQ(state_.metersPerRead.load(), 12u);
    // The change shows only strips not batched yet: twelve shown, so every
    // flag was clear as initialising asked. P's answer comes on the
    // library's thread, maybe before Initialise returns, and marks the
    // strip each shown meter names by its client value: the meter's number
    // (item 19), which the process's meter count gave it.
    EXPECT_EQ(NextVisibility(), std::make_pair(12, 0));
    std::vector<int32_t> answered(12, 0);
    manager_.OnWorker([&] {
        for (const auto& strip : node_->VisibleStrips()) {
            const int32_t meter = strip->section->GetItemValue(kMeterNumberItem, 0, 0, nullptr, 0);
            if (meter >= 0 && meter < int32_t(answered.size()))
                answered[size_t(meter)] = 1;
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return state_.BatchedFlags() == answered; }))
        << "the batched flags after P's answer: " << ::testing::PrintToString(state_.BatchedFlags());
}

// An attach of the focused node at meter level 3 makes the application
// ready: with the window open, the meters are shown.
TEST_F(BatchMeterVisibilityPeerTest, AnAttachAtMeterLevelThreeMakesTheApplicationReady)
{
    state_.windowOpen.store(true);
    SetLevels(3);
    manager_.OnWorker([&] { node_->AttachToApplication({}, 0, 0); });
    EXPECT_TRUE(state_.applicationReady.load());
    EXPECT_EQ(NextVisibility(), std::make_pair(12, 0));
}

TEST_F(BatchMeterVisibilityPeerTest, NothingIsShownBelowMeterLevelThree)
{
    SetLevels(2);
    state_.windowOpen.store(true);
    manager_.OnWorker([&] { state_.Initialise(true); });
    EXPECT_EQ(state_.stripCount.load(), 12) << "the counts are set all the same";
    // Raised to 3, the next application shows the meters of strips 4 to 7:
    // the first visibility event P tells of is that one, not one of twelve.
    SetLevels(3);
    state_.firstVisible.store(4);
    state_.shownStrips.store(4);
    manager_.OnWorker([&] { state_.ApplyVisibility(); });
    EXPECT_EQ(NextVisibility(), std::make_pair(4, 0));
}

}  // namespace
