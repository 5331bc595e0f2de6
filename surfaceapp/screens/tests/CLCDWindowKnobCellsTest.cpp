// The touch-screen window's knob cells in its side columns and its track
// screen as the tracks page: which cell a knob item of the node reaches,
// which node events read the cells again, and which pages show the track
// screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/KyThread.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/screens/src/CLCDWindow.h"
#include "surfaceapp/units/control/CKnobCellView.h"
#include "surfaceapp/units/control/CLCDFixedSideView.h"
#include "surfaceapp/units/control/CTrackScreenView.h"

namespace {

constexpr int kKnobs = 8;

class LCDWindowKnobCellsTest : public ::testing::Test {
protected:
    LCDWindowKnobCellsTest()
    {
        EnsureGuiApplication();
        SetMainThreadId();
    }
    void SetUp() override { ASSERT_TRUE(window_->CreateDefault(1)); }
    void TearDown() override { window_->Close(); }

    CKnobCellView* Cell(int knob)
    {
        CLCDFixedSideView* side = window_->GetSideView(knob / CLCDFixedSideView::kCellCount);
        return side != nullptr ? side->GetCell(knob % CLCDFixedSideView::kCellCount) : nullptr;
    }
    // Every cell's value text set to its knob's number, as a node would
    // have left it.
    void MarkCells()
    {
        for (int knob = 0; knob < kKnobs; ++knob)
            Cell(knob)->SetValueText(std::to_string(knob));
    }
    // The knobs whose cells read again (without a node a cell reads empty
    // texts): a text per knob, '.' kept, 'r' read.
    std::string ReadCells()
    {
        std::string read;
        for (int knob = 0; knob < kKnobs; ++knob)
            read += Cell(knob)->GetValueText() == std::to_string(knob) ? '.' : 'r';
        return read;
    }

    std::shared_ptr<CLCDWindow> window_ = std::make_shared<CLCDWindow>(nullptr);
};

TEST_F(LCDWindowKnobCellsTest, TheColumnsHoldTheEightKnobsCellsInTheirPlaces)
{
    for (int knob = 0; knob < kKnobs; ++knob) {
        CKnobCellView* cell = Cell(knob);
        ASSERT_NE(cell, nullptr) << "knob " << knob;
        EXPECT_TRUE(cell->IsCreated());
        EXPECT_EQ(cell->GetKnobNumber(), knob);
        const tDrawRect frame = cell->GetFrame();
        EXPECT_EQ(frame, (tDrawRect{0, 120.0f * float(knob % 4), 70, 120})) << "knob " << knob;
    }
    EXPECT_EQ(window_->GetSideView(0)->GetFrame(), CLCDWindow::kLeftSideRect);
    EXPECT_EQ(window_->GetSideView(1)->GetFrame(), CLCDWindow::kRightSideRect);
    EXPECT_TRUE(window_->GetSideView(0)->IsCreated());
    EXPECT_TRUE(window_->GetSideView(1)->IsCreated());
}

TEST_F(LCDWindowKnobCellsTest, AKnobItemReachesOnlyItsKnobsCell)
{
    const struct {
        int32_t item;
        int32_t knob;
        const char* read;
    } cases[] = {
        {20, 0, "r......."},  {20, 3, "...r...."}, {20, 4, "....r..."},
        {22, 6, "......r."},   // the ring value reads the value text too
        {30, 7, ".......r"},   // all of them
        {20, 12, ".......r"},  // past the right column: its last cell
        {20, -2, "r......."},  // before the left column: its first cell
        {21, 1, "........"},   // the ring mode leaves the text
        {19, 1, "........"},  {31, 1, "........"}, {24, 1, "........"},
    };
    for (const auto& c : cases) {
        MarkCells();
        window_->OnKnobCellItem(0, c.item, c.knob);
        EXPECT_EQ(ReadCells(), c.read) << "item " << c.item << ", knob " << c.knob;
    }
}

TEST_F(LCDWindowKnobCellsTest, NodeEventsThatRefreshReadEveryCellAgain)
{
    const struct {
        int32_t code;
        const char* read;
    } cases[] = {
        {46, "rrrrrrrr"}, {48, "rrrrrrrr"}, {50, "rrrrrrrr"}, {66, "rrrrrrrr"},
        {45, "........"}, {64, "........"}, {79, "........"}, {47, "........"},
    };
    for (const auto& c : cases) {
        MarkCells();
        window_->OnNodeEvent(0, c.code, 0, 0);
        EXPECT_EQ(ReadCells(), c.read) << "code " << c.code;
    }
}

TEST_F(LCDWindowKnobCellsTest, TheTrackScreenIsTheTracksPageAndFollowsThePages)
{
    CTrackScreenView* screen = window_->GetTrackScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window_->GetPage(CLCDWindow::kPageTracks), screen);
    EXPECT_EQ(screen->GetFrame(), CLCDWindow::kTrackScreenRect);
    EXPECT_TRUE(screen->AreChildrenCreated());
    EXPECT_TRUE(screen->IsShown()) << "the start page";
    window_->ShowPage(CLCDWindow::kPageSoftKeys);
    EXPECT_FALSE(screen->IsShown());
    window_->ShowPage(CLCDWindow::kPageTracks);
    EXPECT_TRUE(screen->IsShown());
}

}  // namespace
