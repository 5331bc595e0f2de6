// The track screen over the node accessor on a node of many strips whose
// strip sections answer scripted items and log the actions asked of them:
// the window of strips the arrows scroll, the tiles' texts and states, the
// operation a touched tile performs, and the strip-item changes a tile
// follows.
#include "surfaceapp/units/control/CTrackScreenView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "surfaceapp/draw/CArrowButton.h"
#include "surfaceapp/units/base/tests/ChanInfoDrawing.h"
#include "surfaceapp/units/base/tests/ChanInfoNodeFixture.h"
#include "surfaceapp/units/control/CTrackButtonView.h"
#include "surfaceapp/units/control/CTrackButtonsView.h"
#include "surfaceapp/units/control/src/CTrackScreenOperationButton.h"
#include "surfaceapp/units/control/src/CTrackScreenOperationButtonsView.h"

namespace {

using Action = ChanInfoTest::Script::Action;
using Fixture = ChanInfoTest::NodeFixture;

TEST(TrackGridTest, TheWindowOfStripsByArrow)
{
    const struct {
        int32_t strips;
        int16_t first;
        bool forward, page;
        int16_t moved;
    } cases[] = {
        {50, 0, true, true, 24},   {50, 16, true, false, 24}, {50, 24, true, false, 24}, {50, 8, false, false, 0},
        {50, 24, false, true, 0},  {50, 0, true, false, 8},   {20, 0, true, true, 0},    {20, 0, true, false, 0},
        {5, 0, true, true, 0},     {0, 0, true, true, 0},     {100, 0, true, true, 32},  {100, 64, true, true, 72},
        {100, 40, false, true, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTrackButtonsView::ScrolledFirst(c.first, c.strips, c.forward, c.page), c.moved)
            << c.strips << " strips from " << c.first << (c.forward ? " forward" : " back") << " by a "
            << (c.page ? "page" : "row");
}

TEST(TrackGridTest, TheItemEachOperationActsOn)
{
    const int32_t items[] = {1, 2, 0, 3, 0};
    for (int32_t operation = 0; operation < 5; ++operation)
        EXPECT_EQ(CTrackButtonsView::ItemOfOperation(operation), items[operation]) << operation;
    EXPECT_STREQ(CTrackScreenOperationButton::LabelOf(2), "MUTE");
    EXPECT_STREQ(CTrackScreenOperationButton::LabelOf(9), "SOLO");
    EXPECT_EQ(CTrackScreenOperationButton::ImageOf(3, 2), 46);
    EXPECT_EQ(CTrackScreenOperationButton::ImageOf(4, 1), 38);
    EXPECT_EQ(CTrackScreenOperationButton::ImageOf(5, 0), 0);
}

// The page at the screen's origin on a node of `strips` strips, each named
// "Track <n>" and numbered, coloured by its position.
class TrackScreenTest : public testing::Test {
protected:
    static constexpr tDrawPoint kGrid{122, 15};

    explicit TrackScreenTest(int strips = 50) : node_(strips), strips_(strips)
    {
        for (int strip = 0; strip < strips; ++strip) {
            const std::string name = Fixture::StripName(strip);
            const std::string number = std::to_string(strip + 1);
            node_.script.Text(name, 4, u"Track " + std::u16string(number.begin(), number.end()));
            node_.script.Text(name, 5, std::u16string(number.begin(), number.end()));
            node_.script.Value(name, 16, strip % 2 == 0 ? 0xF0F0F0 : 0x203080);
        }
        page_.Create({0, 0, 800, 480}, canvas_, 0);
        page_.OnNodeEvent(CTrackScreenView::kNodeAttachedEvent);
    }
    CTrackButtonView& TileAt(int32_t index) { return *page_.Grid().Tile(index); }
    void Touch(tDrawPoint at, uint32_t keys = 0)
    {
        canvas_.HandleMouseDown(at, keys);
        canvas_.HandleMouseUp(at, keys);
    }
    void TouchTile(int32_t index)
    {
        Touch({kGrid.x + 66.0f * float(index % 8) + 30, kGrid.y + 66.0f * float(index / 8) + 30});
    }
    void TouchArrow(int32_t id, bool shift)
    {
        const tDrawRect frame = page_.Arrow(id).GetFrame();
        Touch({frame.x + 5, frame.y + 5}, shift ? CQDView::kKeyShift : 0);
    }
    void TouchOperation(int32_t mode) { Touch({30 + 20, 56.0f * float(mode) + 20}); }

    Fixture node_;
    int strips_;
    ItemCanvas canvas_{800, 480};
    CTrackScreenView page_{nullptr};
};

TEST_F(TrackScreenTest, TheTilesShowTheFirst32Strips)
{
    ASSERT_TRUE(page_.AreChildrenCreated());
    for (const int32_t index : {0, 1, 31}) {
        const CTrackButtonView::Look look = TileAt(index).GetLook();
        EXPECT_TRUE(look.hasContent) << index;
        EXPECT_EQ(look.name, "Track " + std::to_string(index + 1));
        EXPECT_EQ(look.number, std::to_string(index + 1));
    }
    EXPECT_EQ(TileAt(0).GetColor(), 0xFFF0F0F0u);
    EXPECT_FALSE(TileAt(0).GetLook().lightText) << "a bright tile names its strip dark";
    EXPECT_EQ(TileAt(1).GetColor(), 0xFF203080u);
    EXPECT_TRUE(TileAt(1).GetLook().lightText);
    EXPECT_EQ(page_.Arrow(CTrackScreenView::kBackArrow).GetState(), CQDButton::kDisabled);
    EXPECT_EQ(page_.Arrow(CTrackScreenView::kForwardArrow).GetState(), CQDButton::kNormal);
    EXPECT_EQ(page_.GetMode(), 3);
    EXPECT_FALSE(page_.Column().Button(4)->IsShown()) << "BANK cannot be seen";
    EXPECT_EQ(page_.Column().Button(3)->GetState(), CTrackScreenOperationButton::kSelected);
    canvas_.Window().Draw(CQDWindow::kDrawRequested);
    canvas_.Save("track-screen-50-strips");
}

TEST_F(TrackScreenTest, ArrowsMoveTheWindowByAPageOrARow)
{
    TouchArrow(CTrackScreenView::kForwardArrow, true);
    EXPECT_EQ(page_.Grid().GetFirstStrip(), 24);
    EXPECT_EQ(TileAt(0).GetLook().name, "Track 25");
    EXPECT_EQ(TileAt(25).GetLook().name, "Track 50");
    EXPECT_FALSE(TileAt(26).GetLook().hasContent) << "strip 50 is beyond the node's";
    EXPECT_EQ(page_.Arrow(CTrackScreenView::kBackArrow).GetState(), CQDButton::kNormal);
    EXPECT_EQ(page_.Arrow(CTrackScreenView::kForwardArrow).GetState(), CQDButton::kDisabled);

    TouchArrow(CTrackScreenView::kBackArrow, false);
    EXPECT_EQ(page_.Grid().GetFirstStrip(), 16);
    EXPECT_EQ(TileAt(0).GetLook().name, "Track 17");
    TouchArrow(CTrackScreenView::kForwardArrow, false);
    EXPECT_EQ(page_.Grid().GetFirstStrip(), 24);
    TouchArrow(CTrackScreenView::kBackArrow, true);
    EXPECT_EQ(page_.Grid().GetFirstStrip(), 0);
    EXPECT_EQ(page_.Arrow(CTrackScreenView::kBackArrow).GetState(), CQDButton::kDisabled);
}

// A tile press performs the operation on its strip as a press and a
// release.
TEST_F(TrackScreenTest, ATouchedTilePerformsTheChosenOperation)
{
    TouchTile(0);
    TouchOperation(2);
    EXPECT_EQ(page_.GetMode(), 2);
    EXPECT_EQ(page_.Column().Button(2)->GetState(), CTrackScreenOperationButton::kSelected);
    EXPECT_EQ(page_.Column().Button(3)->GetState(), CTrackScreenOperationButton::kNormal);
    TouchTile(9);
    TouchArrow(CTrackScreenView::kForwardArrow, true);
    TouchTile(1);
    const std::vector<Action> expected = {
        {"Sa", 3, 0, 21, 1},
        {"Sa", 3, 0, 21, 0},
        {"Sj", 0, 0, 21, 1},
        {"Sj", 0, 0, 21, 0},
        {Fixture::StripName(25), 0, 0, 21, 1},
        {Fixture::StripName(25), 0, 0, 21, 0},
    };
    EXPECT_EQ(node_.script.Actions(), expected);
}

// A strip's item change reaches the tile that shows it, through the node
// manager's strip-item signal; a strip outside the window changes nothing.
TEST_F(TrackScreenTest, AStripItemChangeReachesTheTileShowingIt)
{
    TouchArrow(CTrackScreenView::kForwardArrow, true);
    node_.script.Value(Fixture::StripName(2), 0, 1);
    node_.script.Value(Fixture::StripName(25), 0, 1);
    node_.script.Value(Fixture::StripName(25), 1, 1);
    node_.script.Text(Fixture::StripName(25), 4, u"Renamed");
    node_.script.Text(Fixture::StripName(25), 5, u"99");
    const auto notify = [&](int32_t strip, int32_t item) {
        node_.OnWorker([&] { node_.Node().NotifyStrip(strip, item, 0, 0); });
    };
    notify(2, 0);
    for (int32_t index = 0; index < 32; ++index)
        EXPECT_FALSE(TileAt(index).GetLook().muted) << index;
    notify(25, 0);
    EXPECT_TRUE(TileAt(1).GetLook().muted);
    EXPECT_FALSE(TileAt(1).GetLook().soloed) << "only the item changed is read";
    notify(25, 5);
    EXPECT_EQ(TileAt(1).GetLook().number, "26") << "item 5 is ignored";
    notify(25, 4);
    EXPECT_EQ(TileAt(1).GetLook().name, "Renamed");
    page_.Disconnect();
    notify(25, 1);
    EXPECT_FALSE(TileAt(1).GetLook().soloed) << "disconnected";
}

class FewStripsTest : public TrackScreenTest {
protected:
    FewStripsTest() : TrackScreenTest(5) {}
};

// With fewer strips than a row a stale forward press by a page leaves the
// window at the first strip; the forward arrow stays disabled.
TEST_F(FewStripsTest, AForwardPageLeavesTheWindowAtTheFirstStrip)
{
    EXPECT_EQ(page_.Arrow(CTrackScreenView::kForwardArrow).GetState(), CQDButton::kDisabled);
    CQDEventInfo shift{0, CQDView::kKeyShift};
    page_.OnArrowEvent(&page_.Arrow(CTrackScreenView::kForwardArrow), &shift, kQDEventPressed);
    EXPECT_EQ(page_.Grid().GetFirstStrip(), 0);
    EXPECT_EQ(TileAt(0).GetLook().name, "Track 1");
    EXPECT_TRUE(TileAt(4).GetLook().hasContent);
    EXPECT_FALSE(TileAt(5).GetLook().hasContent);
    canvas_.Window().Draw(CQDWindow::kDrawRequested);
    EXPECT_EQ(canvas_.Pixel(int(kGrid.x) + 66 * 6 + 30, int(kGrid.y) + 30) & 0xFFFFFFu, 0u)
        << "a tile without a strip is black";
    canvas_.Save("track-screen-5-strips");
}

// Items change on the node's thread while the screen draws: each tile's
// lock and colour lock keep its texts and states whole (a race here is
// what the thread sanitizer reports).
TEST_F(TrackScreenTest, ItemChangesOnTheNodesThreadWhileTheScreenDraws)
{
    std::atomic<bool> stop{false};
    std::thread changes([&] {
        for (int round = 0; !stop.load() && round < 2000; ++round) {
            const int32_t strip = round % 32;
            node_.script.Value(Fixture::StripName(strip), 0, round % 2);
            node_.script.Value(Fixture::StripName(strip), 16, round * 0x010203 & 0xFFFFFF);
            node_.OnWorker([&] {
                node_.Node().NotifyStrip(strip, 0, 0, 0);
                node_.Node().NotifyStrip(strip, 16, 0, 0);
                node_.Node().NotifyStrip(strip, 4, 0, 0);
            });
        }
    });
    for (int frame = 0; frame < 40; ++frame) {
        page_.Grid().Invalidate();
        canvas_.Window().Draw(CQDWindow::kDrawRequested);
    }
    stop.store(true);
    changes.join();
    node_.script.Value(Fixture::StripName(0), 0, 1);
    node_.OnWorker([&] { node_.Node().NotifyStrip(0, 0, 0, 0); });
    EXPECT_TRUE(TileAt(0).GetLook().muted);
    EXPECT_EQ(TileAt(0).GetLook().name, "Track 1");
}

}  // namespace
