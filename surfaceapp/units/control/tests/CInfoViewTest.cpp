// The control unit's info panel over the node accessor on a node whose
// strips answer scripted names: touches step its three pages and return to
// the first, and the selected track's name is read from the node's
// attention strip whatever page is shown.
#include "surfaceapp/units/control/src/CInfoView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"
#include "surfaceapp/units/base/tests/ChanInfoDrawing.h"
#include "surfaceapp/units/base/tests/ChanInfoNodeFixture.h"

namespace {

class InfoViewTest : public testing::Test {
protected:
    InfoViewTest()
    {
        node_.script.Text("Sc", 4, u"Vocals");
        view_.Create({0, 0}, canvas_, 0);
        canvas_.Window().Draw(CQDWindow::kDrawRequested);
    }
    // A touch of the panel, as the screen routes it.
    void Touch()
    {
        canvas_.HandleMouseDown({60, 20});
        canvas_.HandleMouseUp({60, 20});
    }
    int LitIn(const tDrawRect& area)
    {
        int lit = 0;
        for (int y = int(area.y); y < int(area.y + area.height); ++y)
            for (int x = int(area.x); x < int(area.x + area.width); ++x)
                lit += canvas_.Lit(x, y) ? 1 : 0;
        return lit;
    }

    ChanInfoTest::NodeFixture node_;
    ItemCanvas canvas_{137, 48};
    CInfoView view_{nullptr};
};

TEST_F(InfoViewTest, ThreeTouchesReturnToTheFirstPage)
{
    EXPECT_TRUE(view_.IsCreated());
    EXPECT_EQ(view_.GetPage(), 0u);
    for (const uint32_t page : {1u, 2u, 0u}) {
        Touch();
        EXPECT_EQ(view_.GetPage(), page);
        EXPECT_TRUE(canvas_.Window().RenderList().empty()) << "a touch draws the new page at once";
    }
}

TEST_F(InfoViewTest, TheSelectedTracksNameComesFromTheAttentionStrip)
{
    // Page 0 as drawn before any name was read: its logo, no name.
    const int page0 = LitIn({16, 30, 120, 17});
    node_.OnWorker([&] { node_.Node().Attention().SetAttentionStrip(2, 0); });
    view_.UpdateSelectedTrackName();
    EXPECT_EQ(view_.GetText(CInfoView::kTrackName)->GetText(), u"Vocals");
    EXPECT_FALSE(canvas_.Window().RenderList().empty()) << "marked on any page";
    Touch();
    Touch();
    canvas_.Save("info-view-page-2");
    EXPECT_GT(LitIn({16, 30, 120, 17}), 20) << "the name is drawn on page 2";
    Touch();
    canvas_.Save("info-view-page-0");
    EXPECT_EQ(view_.GetPage(), 0u);
    EXPECT_EQ(LitIn({16, 30, 120, 17}), page0) << "page 0 shows no track name";
}

// The control unit's top view makes its panel with one call: at the top
// view's left, with the node's names at once, following the attention
// until it stops following.
TEST_F(InfoViewTest, TheTopViewsPanelStandsAtItsLeftAndFollowsTheAttention)
{
    ItemCanvas top{660, 61};
    const std::unique_ptr<CInfoView> panel = CInfoView::CreateInTopView(top, node_.personality);
    EXPECT_TRUE(panel->IsCreated());
    EXPECT_EQ(panel->GetFrame(), (tDrawRect{0, 0, CInfoView::kWidth, CInfoView::kHeight}));
    EXPECT_EQ(panel->GetText(CInfoView::kNodeName)->GetText(), node_.Node().Identity().application);
    EXPECT_FALSE(panel->GetText(CInfoView::kNodeName)->GetText().empty());
    ASSERT_TRUE(panel->IsFollowing());
    const auto shows = [&](const std::u16string& name) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (panel->GetText(CInfoView::kTrackName)->GetText() != name && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        return panel->GetText(CInfoView::kTrackName)->GetText() == name;
    };
    node_.OnWorker([&] { node_.Node().Attention().SetAttentionStrip(2, 0); });
    EXPECT_TRUE(shows(u"Vocals"));
    panel->StopFollowing();
    EXPECT_FALSE(panel->IsFollowing());
    node_.script.Text("Sb", 4, u"Bass");
    node_.OnWorker([&] { node_.Node().Attention().SetAttentionStrip(1, 0); });
    EXPECT_EQ(panel->GetText(CInfoView::kTrackName)->GetText(), u"Vocals");
    panel->UpdateSelectedTrackName();
    EXPECT_EQ(panel->GetText(CInfoView::kTrackName)->GetText(), u"Bass") << "the attention did move";
}

}  // namespace
