// The control unit's track screen against the simulated application P
// (razev_mixer_app) with 50 strips ("mixer50.json"): the node of this
// process attaches to P with its real strip sections, and the page reads
// P's names and numbers through the node accessor, scrolls over P's
// strips, and a touched tile switches P's select switch. Needs
// the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <string>

#include "surfaceapp/draw/CArrowButton.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/units/control/CTrackButtonView.h"
#include "surfaceapp/units/control/CTrackButtonsView.h"
#include "surfaceapp/units/control/CTrackScreenView.h"

namespace {

using namespace NodeTest;

constexpr int kStrips = 50;
// P's select switch of a strip.
constexpr int kSelectSwitch = 4;
constexpr tDrawPoint kGrid{122, 15};

class TrackScreenPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        units_->AddUnit(2, 8, 8);
        Start("mixer50.json", "MixerFifty");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(AttachAs(u"Mixer Fifty"), nullptr) << "P's node never attached";
        ASSERT_TRUE(WaitUntil(
            [&] {
                page_.OnNodeEvent(CTrackScreenView::kNodeAttachedEvent);
                return page_.Grid().GetStripCount() == kStrips && Tile(31).GetLook().name == "Track 32";
            },
            std::chrono::milliseconds(kLineMs)))
            << "P's strips never showed";
    }
    void TearDown() override
    {
        page_.Disconnect();
        SectionPeerFixture::TearDown();
    }
    CTrackButtonView& Tile(int32_t index) { return *page_.Grid().Tile(index); }
    void Touch(tDrawPoint at, uint32_t keys = 0)
    {
        canvas_.HandleMouseDown(at, keys);
        canvas_.HandleMouseUp(at, keys);
    }
    void TouchTile(int32_t index)
    {
        Touch({kGrid.x + 66.0f * float(index % 8) + 30, kGrid.y + 66.0f * float(index / 8) + 30});
    }
    int32_t Switch(int strip, int control)
    {
        return p_->Index("strip" + std::to_string(strip), std::to_string(control));
    }

    // The page's parent, without a window: the test reads the tiles, not
    // their pixels (the unit tests draw them).
    CQDView canvas_;
    CTrackScreenView page_{nullptr};
    bool created_ = [this] {
        canvas_.SetFrame({0, 0, 800, 480});
        page_.Create({0, 0, 800, 480}, canvas_, 0);
        return page_.AreChildrenCreated();
    }();
};

// One run of P for the whole road: P's names on the tiles, SEL on a tile
// turns P's select switch over once (a press and a release), and the
// arrows scroll over P's 50 strips.
TEST_F(TrackScreenPeerTest, TheTilesShowPsStripsActOnThemAndScrollOverThem)
{
    ASSERT_TRUE(created_);
    EXPECT_EQ(Tile(0).GetLook().name, "Track 1");
    EXPECT_EQ(Tile(0).GetLook().number, "1");
    // mixer50.json's colours of strips 1 and 2, made opaque.
    EXPECT_EQ(Tile(0).GetColor(), 0xFF662929u);
    EXPECT_EQ(Tile(1).GetColor(), 0xFFFFE766u);
    EXPECT_FALSE(Tile(1).GetLook().lightText) << "a bright tile names its strip dark";

    const int32_t before = Switch(5, kSelectSwitch);
    ASSERT_GE(before, 0);
    TouchTile(4);
    EXPECT_TRUE(WaitUntil([&] { return Switch(5, kSelectSwitch) == 1 - before; }, std::chrono::milliseconds(kLineMs)))
        << "P's select switch of strip 5 never turned over";

    const tDrawRect forward = page_.Arrow(CTrackScreenView::kForwardArrow).GetFrame();
    Touch({forward.x + 5, forward.y + 5}, CQDView::kKeyShift);
    EXPECT_EQ(page_.Grid().GetFirstStrip(), 24);
    EXPECT_EQ(Tile(0).GetLook().name, "Track 25");
    EXPECT_EQ(Tile(25).GetLook().name, "Track 50");
    EXPECT_FALSE(Tile(26).GetLook().hasContent);
    Touch({forward.x + 5, forward.y + 5});
    EXPECT_EQ(page_.Grid().GetFirstStrip(), 24) << "24 + 32 reaches past P's 50 strips";
}

}  // namespace
