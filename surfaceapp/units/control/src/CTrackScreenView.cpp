/*
 * Joins the grid, the operation column and two scroll arrows, and passes events between them. An
 * arrow press scrolls the grid and then recomputes which arrows may be used. An operation press
 * sets the mode in the column and the grid, where it decides what later tile presses do. Node
 * events reload the tiles without moving the window.
 */
#include "surfaceapp/units/control/CTrackScreenView.h"

#include <utility>

#include "CTrackScreenOperationButtonsView.h"
#include "surfaceapp/draw/CArrowButton.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/units/control/CTrackButtonsView.h"

CTrackScreenView::CTrackScreenView(std::shared_ptr<CUnitPersonality> personality)
    : grid_(std::make_unique<CTrackButtonsView>(personality)),
      column_(std::make_unique<CTrackScreenOperationButtonsView>(
          [this](CQDView* sender, CQDEventInfo* info, tQDEvent event) { OnOperationEvent(sender, info, event); })),
      back_(std::make_unique<CArrowButton>()),
      forward_(std::make_unique<CArrowButton>()),
      personality_(std::move(personality))
{}

CTrackScreenView::~CTrackScreenView()
{
    // Stops strip changes from reaching the grid before its members are destroyed.
    Disconnect();
}

void CTrackScreenView::Create(const tDrawRect& frame, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, frame, flags | 1u);
    grid_->Create({122, 15, 525, 260}, *this, 0);
    column_->Create({30, 0, 62, 300}, *this, 0);
    const auto arrow = [this](CArrowButton& button, int32_t id, tDrawPoint at, uint32_t direction) {
        button.SetID(uint32_t(id));
        button.Create(at, *this, 0, direction);
        button.ConnectEvent(
            [this](CQDView* sender, CQDEventInfo* info, tQDEvent event) { OnArrowEvent(sender, info, event); });
        button.Show(true);
        // Both arrows start disabled, until UpdateArrows or OnNodeEvent has compared the window
        // with the strip count.
        button.SetEnabled(false);
    };
    arrow(*back_, kBackArrow, {526, 288}, CArrowButton::kUp);
    arrow(*forward_, kForwardArrow, {591, 288}, CArrowButton::kDown);
    forward_->Invalidate();
    created_.store(grid_->AreTilesCreated() && column_->AreButtonsCreated());
}

void CTrackScreenView::Disconnect()
{
    grid_->Disconnect();
}

void CTrackScreenView::UpdateArrows()
{
    const int32_t first = grid_->GetFirstStrip();
    const int32_t count = grid_->GetStripCount();
    back_->SetEnabled(first != 0);
    // Forward needs a strip beyond the last tile. With 32 tiles and first 8, 41 strips enable it
    // and 40 do not.
    forward_->SetEnabled(first + CTrackButtonsView::kTileCount < count);
}

void CTrackScreenView::OnArrowEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event)
{
    if (event != kQDEventPressed || sender == nullptr)
        return;
    // Shift scrolls by a page, otherwise by a row; an event without info counts as no shift.
    const bool page = info != nullptr && info->shift != 0;
    grid_->Scroll(sender->GetID() != uint32_t(kBackArrow), page);
    // Must come after Scroll, as it reads the new first strip.
    UpdateArrows();
    grid_->Invalidate();
}

void CTrackScreenView::OnOperationEvent(CQDView* sender, CQDEventInfo*, tQDEvent event)
{
    if (event != kQDEventPressed || sender == nullptr)
        return;
    // The button's id serves directly as the mode number.
    const int32_t mode = int32_t(sender->GetID());
    mode_.store(mode);
    column_->SelectMode(mode);
    grid_->SetOperation(mode);
}

void CTrackScreenView::OnNodeEvent(int32_t code)
{
    // Events that arrive before the tiles exist are dropped; each later code reloads them all.
    if (!grid_->AreTilesCreated())
        return;
    grid_->RefreshTiles();
    if (code == kNodeAttachedEvent)
        grid_->Invalidate();
    // The strip count may differ now, so both arrows are judged again by the same limits as in
    // UpdateArrows.
    const int32_t first = grid_->GetFirstStrip();
    const int32_t count = grid_->GetStripCount();
    if (back_->IsCreated())
        back_->SetState(first == 0 ? CQDButton::kDisabled : CQDButton::kNormal);
    if (forward_->IsCreated())
        forward_->SetState(count <= first + CTrackButtonsView::kTileCount ? CQDButton::kDisabled : CQDButton::kNormal);
}

void CTrackScreenView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    gc.SaveState();
    gc.SetFillColor(0xFF000000u);
    // Only the clip is filled, so a partial redraw leaves the rest of the background as it was.
    gc.FillRect(clip);
    gc.RestoreState();
}
