/*
 * Owns the meter view and drives it: Open creates the window first and then the view inside it,
 * and each Flush while shown makes the view take new data.
 */
#include "surfaceapp/hardware/meters/CBatchMeterWindow.h"

#include <utility>

#include "surfaceapp/node/CBatchMeterState.h"

CBatchMeterWindow::CBatchMeterWindow(std::unique_ptr<CBatchMeterCommands> commands) : commands_(std::move(commands)) {}

CBatchMeterWindow::~CBatchMeterWindow()
{
    // The view (and its reader) goes before the window it draws into.
    view_.reset();
}

bool CBatchMeterWindow::Open()
{
    // On failure commands_ has not been moved yet, so it is kept.
    if (!Create(0, "BatchMeterReader", kFrame, kFlags))
        return false;
    SetBackground(0xFF000000u);
    view_ = std::make_unique<CBatchMeterView>(std::move(commands_));
    view_->Create({0, 0}, *this);
    // Applies a SetShown made before Open, when there was no view to tell.
    view_->SetShown(shown_);
    startUpdateProcessing();
    return true;
}

void CBatchMeterWindow::SetShown(bool shown)
{
    shown_ = shown;
    SetVisible(shown);
    if (view_) {
        view_->SetShown(shown);
        view_->Invalidate();
    }
    if (shown)
        CBatchMeterState::Get().windowOpen.store(true);
}

void CBatchMeterWindow::Flush(const std::vector<CQDDirtyRect>& /*list*/)
{
    if (view_ && shown_)
        view_->Refresh();
}
