/*
 * Stacks the knob cells of one side of the screen from top to bottom and gives them consecutive
 * knob numbers from firstKnob. Create builds the cells, RefreshCells has them read the node again,
 * and the getters find a cell by position or by knob number.
 */
#include "surfaceapp/units/control/CLCDFixedSideView.h"

#include <utility>

#include "surfaceapp/units/control/CKnobCellView.h"

CLCDFixedSideView::CLCDFixedSideView(std::shared_ptr<CUnitPersonality> personality)
    : personality_(std::move(personality))
{}

CLCDFixedSideView::~CLCDFixedSideView() = default;

bool CLCDFixedSideView::Create(const tDrawRect& rect, CQDView& parent, uint16_t firstKnob)
{
    firstKnob_.store(firstKnob);
    CreateIn(parent, rect, 1);
    for (int i = 0; i < kCellCount; ++i) {
        auto cell = std::make_unique<CKnobCellView>(personality_);
        cell->Create({0, kCellHeight * float(i)}, uint16_t(firstKnob + i), *this, 1);
        cell->ResetRingRange();
        cells_[size_t(i)] = std::move(cell);
    }
    return IsCreated();
}

bool CLCDFixedSideView::IsCreated()
{
    if (created_.load())
        return true;
    bool all = true;
    for (const std::unique_ptr<CKnobCellView>& cell : cells_)
        all = all && cell && cell->IsCreated();
    // The exchange lets only the first caller that finds all cells ready invalidate the view.
    if (all && !created_.exchange(true))
        Invalidate();
    return all;
}

void CLCDFixedSideView::InvalidateCells()
{
    if (!IsShown())
        return;
    for (const std::unique_ptr<CKnobCellView>& cell : cells_)
        if (cell)
            cell->Invalidate();
}

void CLCDFixedSideView::RefreshCells()
{
    for (const std::unique_ptr<CKnobCellView>& cell : cells_)
        if (cell)
            cell->RefreshFromNode();
}

CKnobCellView* CLCDFixedSideView::GetCellOfKnob(int32_t knob) const
{
    // A knob of the other side falls outside the row: with first knob 4, knob 2 gives index -2 and
    // so null.
    return GetCell(knob - int32_t(firstKnob_.load()));
}

CKnobCellView* CLCDFixedSideView::GetCell(int i) const
{
    return i >= 0 && i < kCellCount ? cells_[size_t(i)].get() : nullptr;
}
