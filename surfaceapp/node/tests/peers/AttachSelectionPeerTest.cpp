// The selection a node starts with, against the simulated application P
// (razev_mixer_app) publishing the twelve-strip mixer: the strip P shows
// selected when the node attaches has the attention and the selection, even
// once the node is active; with nothing selected in P, the node presses the
// select switch of P's first strip; after a resync the strip P shows
// selected has both again, and P hears no press. Needs the test namespace's
// DNS-SD daemon.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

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
    // P started with its third strip selected, and the node attached to it;
    // null when it did not attach.
    CKyNodeQV2* AttachWithStrip3Selected(const std::string& prefix)
    {
        units_->AddUnit(kMixUnit, 8, 8);
        Start("mixer12.json", "MixerTwelve", prefix);
        if (HasFatalFailure() || p_ == nullptr || !Sets("setindex strip3 4 1 1"))
            return nullptr;
        return AttachAs(u"Mixer Twelve");
    }
    // Whether P carried out that command.
    bool Sets(const std::string& command) { return p_->Command(command).find("\"status\":0") != std::string::npos; }
    // The primitive callbacks of select switches (control 4) that P printed
    // before the result of `command`.
    std::vector<std::string> SelectCallbacksBefore(const std::string& command)
    {
        std::vector<std::string> callbacks;
        if (!p_->WriteLine(command))
            return {"(P took no command)"};
        for (std::string line; p_->ReadLine(line, kLineMs);) {
            if (line.find("\"cmd\":\"" + command + "\"") != std::string::npos)
                return callbacks;
            if (line.find("\"callback\":\"primitive\"") != std::string::npos &&
                line.find("\"b\":4,") != std::string::npos)
                callbacks.push_back(line);
        }
        return {"(P never answered " + command + ")"};
    }
};

TEST_F(AttachSelectionPeerTest, TheStripTheApplicationShowsSelectedHasTheAttentionFromTheStart)
{
    // P's third strip is selected before the node comes.
    CKyNodeQV2* node = AttachWithStrip3Selected("AttachSelection");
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

// P moves its selection from strip3 to strip5 and then drops strip3 in a
// freeze: the resync gives strip5 the selection and the attention, which
// would otherwise go to channel 0's strip, and leaves P's selection as it
// is.
TEST_F(AttachSelectionPeerTest, AfterAResyncTheStripTheApplicationShowsSelectedHasTheSelectionAgain)
{
    CKyNodeQV2* node = AttachWithStrip3Selected("ResyncSelection");
    ASSERT_NE(node, nullptr);
    manager_.OnWorker([&] { node->Activate(); });
    ASSERT_TRUE(Sets("setindex strip3 4 1 0"));
    ASSERT_TRUE(Sets("setindex strip5 4 1 1"));
    const auto strip5Reported = [&] {
        bool reported = false;
        manager_.OnWorker([&] {
            reported = node->VisibleStrips().size() == 12U && node->VisibleStrips()[4]->section->ReportsSelected();
        });
        return reported;
    };
    ASSERT_TRUE(WaitUntil(strip5Reported, std::chrono::milliseconds(kLineMs))) << "strip5's selection never came";
    std::shared_ptr<CKyNodeQV2::CChanStripInfo> strip5;
    manager_.OnWorker([&] {
        strip5 = node->VisibleStrips()[4];
        ASSERT_NE(node->Attention().GetAttentionStrip(), strip5) << "the selection moved before the resync";
    });

    ASSERT_TRUE(Sets("freeze node"));
    ASSERT_TRUE(Sets("removeprocessor strip3"));
    ASSERT_TRUE(Sets("thaw node"));
    const auto resynced = [&] {
        bool done = false;
        manager_.OnWorker([&] { done = node->VisibleStrips().size() == 11U && !node->IsFrozen(); });
        return done;
    };
    ASSERT_TRUE(WaitUntil(resynced, std::chrono::milliseconds(kLineMs))) << "no resync removed strip3";
    manager_.OnWorker([&] {
        EXPECT_EQ(node->Attention().GetSurfaceSelectedStrip(), strip5);
        EXPECT_EQ(node->Attention().GetAttentionStrip(), strip5);
    });
    for (const std::string& press : SelectCallbacksBefore("settle"))
        ADD_FAILURE() << "P heard a select press: " << press;
}

}  // namespace
