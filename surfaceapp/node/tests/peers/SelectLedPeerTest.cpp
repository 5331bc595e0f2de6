// The strips' switch LEDs against the simulated application P
// (razev_mixer_app) publishing the twelve-strip mixer, with the node of this
// process attached and active on one mix unit of eight channels: what P
// selects after the attention went to channel 0's strip reaches the unit's
// select LEDs and, with the preference "AttenWhenSelect", takes the
// attention; a strip's refresh sends P's LED states again, its switch modes
// and its lone LEDs. Needs the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;
constexpr int32_t kSelect = 4;
using Led = std::array<int32_t, 3>;

class SelectLedPeerTest : public SectionPeerFixture {
protected:
    // Waits until the unit's switch LED `led` was set since the last
    // clear; false when it never was.
    bool LedSet(const Led& led)
    {
        return WaitUntil(
            [&] {
                bool seen = false;
                manager_.OnWorker([&] {
                    seen = std::find(units_->switchLeds.begin(), units_->switchLeds.end(), led) !=
                           units_->switchLeds.end();
                });
                return seen;
            },
            std::chrono::milliseconds(kLineMs));
    }
    void ClearLeds()
    {
        manager_.OnWorker([&] { units_->switchLeds.clear(); });
    }
    bool Succeeded(const std::string& command)
    {
        return p_->Command(command).find("\"status\":0") != std::string::npos;
    }
};

TEST_F(SelectLedPeerTest, WhatTheApplicationSelectsAfterTheAttentionMovedLightsTheUnitsSelectLed)
{
    units_->AddUnit(kMixUnit, 8, 8);
    units_->attentionWhenSelect = true;
    Start("mixer12.json", "MixerTwelve", "SelectLed");
    CKyNodeQV2* node = AttachAs(u"Mixer Twelve");
    ASSERT_NE(node, nullptr);
    manager_.OnWorker([&] {
        node->Activate();
        ASSERT_EQ(node->VisibleStrips().size(), 12U);
        EXPECT_EQ(node->Attention().GetAttentionStrip(), node->VisibleStrips()[0]) << "channel 0's strip";
    });
    ClearLeds();

    // P selects its third strip, shown on channel 2: the unit's select LED
    // there lights, and the strip becomes the surface's selection and takes
    // the attention.
    ASSERT_TRUE(Succeeded("setindex strip3 4 1 1"));
    EXPECT_TRUE(LedSet({2, kSelect, 1})) << "the select LED stayed dark";
    EXPECT_TRUE(WaitUntil(
        [&] {
            bool attended = false;
            manager_.OnWorker([&] { attended = node->Attention().GetAttentionStrip() == node->VisibleStrips()[2]; });
            return attended;
        },
        std::chrono::milliseconds(kLineMs)))
        << "the attention stayed";
    manager_.OnWorker([&] { EXPECT_EQ(node->Attention().GetSurfaceSelectedStrip(), node->VisibleStrips()[2]); });

    // P lights switch 1 and puts the selection out again: both follow.
    ClearLeds();
    ASSERT_TRUE(Succeeded("setindex strip3 1 1 1"));
    EXPECT_TRUE(LedSet({2, 1, 1})) << "switch 1's LED stayed dark";
    ASSERT_TRUE(Succeeded("setindex strip3 4 1 0"));
    EXPECT_TRUE(LedSet({2, kSelect, 0})) << "the select LED stayed lit";

    // The strip's refresh sends P's states once more, on its one channel.
    manager_.OnWorker([&] {
        units_->switchLeds.clear();
        node->VisibleStrips()[2]->section->Refresh();
        const std::vector<Led> leds = units_->switchLeds;
        EXPECT_NE(std::find(leds.begin(), leds.end(), Led{2, 1, 1}), leds.end());
        EXPECT_NE(std::find(leds.begin(), leds.end(), Led{2, kSelect, 0}), leds.end());
        EXPECT_TRUE(std::all_of(leds.begin(), leds.end(), [](const Led& led) { return led[0] == 2; }))
            << "only the strip's channel";
    });
}

TEST_F(SelectLedPeerTest, ARefreshShowsTheApplicationsSwitchModesAndLoneLedsOnTheStripsChannel)
{
    units_->AddUnit(kMixUnit, 8, 8);
    Start("stripleds.json", "StripLeds");
    CKyNodeQV2* node = AttachAs(u"Strip Leds");
    ASSERT_NE(node, nullptr);
    // P lights its strip's clip LED (the strip's LED 15).
    ASSERT_TRUE(Succeeded("setindex strip1 15 0 1"));
    manager_.OnWorker([&] { node->Activate(); });
    EXPECT_TRUE(WaitUntil(
        [&] {
            bool lit = false;
            manager_.OnWorker([&] {
                units_->stripLeds.clear();
                node->VisibleStrips()[0]->section->Refresh();
                const std::vector<Led> leds = units_->stripLeds;
                lit = std::find(leds.begin(), leds.end(), Led{0, 15, 1}) != leds.end();
            });
            return lit;
        },
        std::chrono::milliseconds(kLineMs)))
        << "the clip LED never lit on channel 0";
    manager_.OnWorker([&] {
        units_->switchModes.clear();
        units_->stripLeds.clear();
        node->VisibleStrips()[0]->section->Refresh();
        const std::vector<Led> modes = units_->switchModes;
        // Mute steps, Solo is momentary, as P publishes them.
        EXPECT_NE(std::find(modes.begin(), modes.end(), Led{0, 1, 1}), modes.end());
        EXPECT_NE(std::find(modes.begin(), modes.end(), Led{0, 2, 3}), modes.end());
        EXPECT_TRUE(std::all_of(modes.begin(), modes.end(), [](const Led& mode) { return mode[0] == 0; }))
            << "only the strip's channel";
        // The four LEDs P does not publish read as dark.
        const std::vector<Led> leds = units_->stripLeds;
        for (const int32_t id : {16, 20, 21, 22}) {
            const auto found = std::find_if(leds.begin(), leds.end(), [&](const Led& led) { return led[1] == id; });
            if (found != leds.end()) {
                EXPECT_EQ((*found)[2], 0) << "LED " << id;
            }
        }
    });
}

}  // namespace
