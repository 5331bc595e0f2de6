// The strips' display items read and acted on through the accessor, over
// the node of this process with its real fader strips, attached and active
// on one mix unit of eight channels, and the simulated application P
// (razev_mixer_app) publishing two strips with a name display each: what P
// shows reaches the views, and what the views do reaches P. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;
constexpr int32_t kName = 4;
constexpr int32_t kFaderText = 6;
constexpr int32_t kMeterLevel = 7;
constexpr int32_t kSelect = 3;
constexpr int32_t kMuteLed = 1;
constexpr int32_t kMeterNumber = 19;
constexpr int32_t kSelectSwitch = 4;

class StripItemsPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        units_->AddUnit(kMixUnit, 8, 8);
        Start("stripitems.json", "StripItems", "StripItemsInfo");
        if (HasFatalFailure())
            return;
        node_ = AttachAs(u"Strip Items");
        ASSERT_NE(node_, nullptr);
        manager_.OnWorker([&] {
            node_->Activate();
            ASSERT_EQ(node_->VisibleStrips().size(), 2U);
        });
    }
    bool Succeeded(const std::string& command)
    {
        return p_->Command(command).find("\"status\":0") != std::string::npos;
    }
    tString Text(int32_t channel, int32_t item)
    {
        tString text;
        info_.GetItemText(text, channel, item, 0, 0, 0);
        return text;
    }
    bool TextBecomes(int32_t channel, int32_t item, const tString& wanted)
    {
        return WaitUntil([&] { return Text(channel, item) == wanted; }, std::chrono::milliseconds(kLineMs));
    }
    bool ValueBecomes(int32_t channel, int32_t item, int32_t argument, int32_t wanted)
    {
        return WaitUntil([&] { return info_.GetItemValue(channel, item, argument, 0, 0) == wanted; },
                         std::chrono::milliseconds(kLineMs));
    }
    int IndexInApplication(const std::string& processor, const std::string& control)
    {
        const std::string line = p_->Command("getindex " + processor + " " + control + " 0");
        const std::string key = "\"index\":";
        const size_t at = line.find(key);
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size()));
    }

    // Whether the unit's select LED of the channel was set to `on` within
    // the time.
    bool SelectLedSet(int32_t channel, int32_t on, std::chrono::milliseconds limit)
    {
        const std::array<int32_t, 3> led{channel, kSelectSwitch, on};
        return WaitUntil(
            [&] {
                bool seen = false;
                manager_.OnWorker([&] {
                    seen = std::find(units_->switchLeds.begin(), units_->switchLeds.end(), led) !=
                           units_->switchLeds.end();
                });
                return seen;
            },
            limit);
    }

    CKyNodeQV2* node_ = nullptr;
    CQV2NodeInfo info_;
};

TEST_F(StripItemsPeerTest, TheViewsReadWhatTheApplicationShowsOnEachStrip)
{
    EXPECT_TRUE(TextBecomes(0, kName, u"Vocals")) << "channel 0's name is P's first strip's";
    EXPECT_TRUE(TextBecomes(1, kName, u"Drums"));
    EXPECT_TRUE(Text(2, kName).empty()) << "no strip on channel 2";
    // The strips' meters are numbered in the order P's strips were found,
    // skipping one number after each strip.
    EXPECT_EQ(info_.GetItemValue(1, kMeterNumber, 0, 0, 0) - info_.GetItemValue(0, kMeterNumber, 0, 0, 0), 2);

    // P's changes come through: the name, the fader's text and the mute LED;
    // the name's change reaches the listener of channel 0, not channel 1's.
    std::mutex heardMutex;
    std::vector<std::array<int32_t, 2>> heard;
    const auto listen = [&](int32_t channel) {
        return info_.ConnectStripSignal(channel, [&](int32_t c, int32_t item, int32_t, int32_t) {
            std::lock_guard<std::mutex> held(heardMutex);
            heard.push_back({c, item});
        });
    };
    const CQV2NodeInfo::SigConnection first = listen(0);
    const CQV2NodeInfo::SigConnection second = listen(1);
    ASSERT_TRUE(first->Connected());
    ASSERT_TRUE(Succeeded("settext strip1 10033 0 0 Lead"));
    EXPECT_TRUE(TextBecomes(0, kName, u"Lead"));
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::lock_guard<std::mutex> held(heardMutex);
            return std::find(heard.begin(), heard.end(), std::array<int32_t, 2>{0, kName}) != heard.end();
        },
        std::chrono::milliseconds(kLineMs)))
        << "channel 0's listener never heard of the name";
    {
        std::lock_guard<std::mutex> held(heardMutex);
        EXPECT_EQ(std::find(heard.begin(), heard.end(), std::array<int32_t, 2>{1, kName}), heard.end());
    }
    EXPECT_EQ(Text(1, kName), u"Drums");
    ASSERT_TRUE(Succeeded("setindex strip1 6 0 512"));
    EXPECT_TRUE(TextBecomes(0, kFaderText, u"512"));
    EXPECT_EQ(info_.GetItemValue(0, kMeterLevel, 0, 0, 0), -100) << "the meter's first level";
    EXPECT_EQ(info_.GetItemValue(0, kMeterLevel, 8, 0, 0), -120) << "beyond the meters";
    EXPECT_EQ(info_.GetItemValue(0, kMuteLed, 0, 0, 0), 0);
    ASSERT_TRUE(Succeeded("setindex strip1 1 1 1"));
    EXPECT_TRUE(ValueBecomes(0, kMuteLed, 0, 1));
    EXPECT_EQ(info_.GetItemValue(1, kMuteLed, 0, 0, 0), 0);
}

TEST_F(StripItemsPeerTest, TheViewsSelectAStripInTheApplicationAndSeeItSelected)
{
    ASSERT_TRUE(ValueBecomes(1, kSelect, 0, 0));
    // The node selected P's first strip as it attached; the press leaves it.
    const int first = IndexInApplication("strip1", "4");
    info_.DoItemAction(1, kSelect, 0, 0, 1);
    EXPECT_TRUE(WaitUntil([&] { return IndexInApplication("strip2", "4") == 1; }, std::chrono::milliseconds(kLineMs)))
        << "P's second strip was not selected";
    EXPECT_EQ(IndexInApplication("strip1", "4"), first);
    // The select LED is P's: the press alone lights nothing on the unit.
    EXPECT_FALSE(SelectLedSet(1, 1, std::chrono::milliseconds(0)));
    ASSERT_TRUE(Succeeded("setindex strip2 4 1 1"));
    EXPECT_TRUE(ValueBecomes(1, kSelect, 0, 1));
    EXPECT_TRUE(SelectLedSet(1, 1, std::chrono::milliseconds(kLineMs))) << "P's LED never reached the unit";
}

}  // namespace
