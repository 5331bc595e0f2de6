// The selection a node starts with, against the simulated application P
// (razev_mixer_app) publishing the twelve-strip mixer: the strip P shows
// selected when the node attaches has the attention and the selection, even
// once the node is active; with nothing selected in P, the node presses the
// select switch of P's first strip. Needs the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <string>

#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;

class AttachSelectionPeerTest : public SectionPeerFixture {
protected:
    // P's next primitive callback line for a control of processor `strip`
    // with control id `id` and primitive `primitive`; empty when none came.
    std::string PressOn(const std::string& strip, int id, int primitive)
    {
        return p_->LineWithAll({"\"callback\":\"primitive\"", "\"processor\":\"" + strip + "\"",
                                "\"b\":" + std::to_string(id) + ",", "\"d\":" + std::to_string(primitive) + ","});
    }
};

TEST_F(AttachSelectionPeerTest, TheStripTheApplicationShowsSelectedHasTheAttentionFromTheStart)
{
    units_->AddUnit(kMixUnit, 8, 8);
    Start("mixer12.json", "MixerTwelve", "AttachSelection");
    // P's third strip is selected before the node comes.
    ASSERT_NE(p_->Command("setindex strip3 4 1 1").find("\"status\":0"), std::string::npos);
    CKyNodeQV2* node = AttachAs(u"Mixer Twelve");
    ASSERT_NE(node, nullptr);
    manager_.OnWorker([&] {
        ASSERT_EQ(node->VisibleStrips().size(), 12U);
        EXPECT_EQ(node->Attention().GetAttentionStrip(), node->VisibleStrips()[2]);
        EXPECT_EQ(node->Attention().GetSurfaceSelectedStrip(), node->VisibleStrips()[2]);
        // Active, the node keeps it rather than attending channel 0's strip.
        node->Activate();
        EXPECT_EQ(node->Attention().GetAttentionStrip(), node->VisibleStrips()[2]);
    });
}

TEST_F(AttachSelectionPeerTest, WithNothingSelectedTheFirstStripIsSelectedThroughItsSelectSwitch)
{
    units_->AddUnit(kMixUnit, 8, 8);
    Start("mixer12.json", "MixerTwelve", "AttachNoSelection");
    CKyNodeQV2* node = AttachAs(u"Mixer Twelve");
    ASSERT_NE(node, nullptr);
    manager_.OnWorker([&] {
        ASSERT_EQ(node->VisibleStrips().size(), 12U);
        EXPECT_EQ(node->Attention().GetSurfaceSelectedStrip(), node->VisibleStrips()[0]);
        EXPECT_EQ(node->Attention().FocusStrip(), 0) << "the press touched the first strip";
    });
    // P hears the press of its first strip's select switch.
    EXPECT_FALSE(PressOn("strip1", 4, 0).empty()) << "P's first strip was never pressed";
}

}  // namespace
