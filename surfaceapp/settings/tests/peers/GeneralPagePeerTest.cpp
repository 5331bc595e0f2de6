// The "General" page offscreen over the node of this process attached to the
// simulated application P (razev_mixer_app, "mixer50.json"), the mix unit's
// eight channels at the node's far end: with "Select by touch" off a touched
// fader selects nothing; clicked on, a fader touched on the mix unit selects
// its strip at P. Needs the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <string>

#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/settings/CTabDialogGeneral.h"
#include "surfaceapp/settings/tests/peers/PagePeerFixture.h"

namespace {

using namespace NodeTest;

// P's select switch of a strip.
constexpr int kSelect = 4;

class GeneralPagePeerTest : public PagePeerFixture {
protected:
    void SetUp() override
    {
        PagePeerFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The surface shows the node's strips from channel 0 on.
        manager_.OnWorker([&] { node_->Activate(); });
        page_.resize(700, 420);
        page_.show();
        Pump();
    }
    void TearDown() override
    {
        page_.hide();
        PagePeerFixture::TearDown();
    }
    // The strip channel `channel` shows, as the mix unit's personality
    // hands it the fader's touch.
    CKySurfaceQV2ChanStrip* StripAt(int32_t channel)
    {
        CKySurfaceQV2ChanStrip* strip = nullptr;
        manager_.OnWorker([&] {
            const CNodeBanking::StripPtr shown = node_->Banking().GetStripForChannel(nullptr, channel, false, 0);
            strip = shown != nullptr ? shown->section->ChannelStrip() : nullptr;
        });
        return strip;
    }
    // Touches and lets go of fader `channel`; the surface's selected strip
    // after it.
    CKySurfaceQV2ChanStrip* TouchFader(int32_t channel, CKySurfaceQV2ChanStrip* strip)
    {
        CKySurfaceQV2ChanStrip* selected = nullptr;
        manager_.OnWorker([&] {
            strip->SetFaderTouch(channel, true);
            strip->SetFaderTouch(channel, false);
            selected = node_->GetSurfaceSelectedStrip();
        });
        return selected;
    }

    CTabDialogGeneral page_;
};

TEST_F(GeneralPagePeerTest, WithSelectByTouchClickedOnATouchedFaderSelectsItsStripAtP)
{
    QCheckBox* touch = page_.Switch(3);
    ASSERT_EQ(touch->text(), "Select by touch");
    ASSERT_FALSE(touch->isChecked());
    ASSERT_FALSE(CDeravuSettings::CurrentBool(CDeravuSettings::kSelectViaTouch));

    // Channel 2 shows P's third strip, not selected at P.
    CKySurfaceQV2ChanStrip* third = nullptr;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        Pump();
        third = StripAt(2);
        return third != nullptr;
    })) << "channel 2 never showed a strip";
    ASSERT_NE(PIndex(3, kSelect), 1);
    EXPECT_NE(TouchFader(2, third), third) << "the switch is off: a touch selects nothing";

    QTest::mouseClick(touch, Qt::LeftButton, {}, QPoint(8, touch->height() / 2));
    ASSERT_TRUE(touch->isChecked());
    EXPECT_TRUE(CDeravuSettings::CurrentBool(CDeravuSettings::kSelectViaTouch));

    EXPECT_EQ(TouchFader(2, third), third);
    EXPECT_TRUE(WaitUntil([&] { return PIndex(3, kSelect) == 1; }, std::chrono::milliseconds(kLineMs)))
        << "P never selected its third strip";

    // Off again: a touch of another fader leaves the selection.
    QTest::mouseClick(touch, Qt::LeftButton, {}, QPoint(8, touch->height() / 2));
    ASSERT_FALSE(touch->isChecked());
    CKySurfaceQV2ChanStrip* sixth = StripAt(5);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(TouchFader(5, sixth), third);
}

}  // namespace
