// The knob cells' and the track screen's place in the control unit's
// touch-screen window: the track screen page is made here, and the knob
// cells' item changes of the node are routed here.
#include <algorithm>
#include <memory>
#include <utility>

#include "CLCDWindow.h"
#include "surfaceapp/units/control/CKnobCellView.h"
#include "surfaceapp/units/control/CLCDFixedSideView.h"
#include "surfaceapp/units/control/CTrackScreenView.h"

void CLCDWindow::CreateTrackScreen()
{
    // The start page: shown from the beginning.
    auto screen = std::make_unique<CTrackScreenView>(personality_);
    screen->Create(kTrackScreenRect, *root_, 1);
    trackScreen_ = screen.get();
    pages_[kPageTracks] = std::move(screen);
}

void CLCDWindow::ConnectKnobCellItems()
{
    std::weak_ptr<CLCDWindow> window = weak_from_this();
    CQV2NodeInfo::SigConnection items =
        nodeInfo_.ConnectNodeSignal([window](int32_t surface, int32_t item, int32_t knob, int32_t /*value*/) {
            if (const std::shared_ptr<CLCDWindow> held = window.lock())
                held->OnKnobCellItem(surface, item, knob);
        });
    // The one it replaces is let go after the lock.
    CQV2NodeInfo::SigConnection earlier;
    KyScopedLock held(lock_);
    earlier = std::exchange(knobCellItems_, std::move(items));
}

void CLCDWindow::OnKnobCellItem(int32_t surface, int32_t item, int32_t knob)
{
    if (item < CKnobCellView::kValueTextItem || item > CKnobCellView::kAllItems)
        return;
    CLCDFixedSideView* side = knob < CLCDFixedSideView::kCellCount ? leftSide_.get() : rightSide_.get();
    if (side == nullptr)
        return;
    const int cell = std::clamp(knob - int32_t(side->GetFirstKnob()), 0, CLCDFixedSideView::kCellCount - 1);
    if (CKnobCellView* view = side->GetCell(cell))
        view->OnKnobCellItem(surface, item);
}
