// The knob cells' and the track screen's place in the control unit's
// touch-screen window: the track screen page is made here, and the knob
// cells' item changes of the node are connected here.
#include "CLCDWindow.h"

void CLCDWindow::CreateTrackScreen()
{
    // The track screen's page, shown at start; its tiles come with the
    // track screen's views.
    pages_[kPageTracks] = std::make_unique<CQDView>();
    pages_[kPageTracks]->CreateIn(*root_, kTrackScreenRect, 1);
}

void CLCDWindow::ConnectKnobCellItems()
{
    // The knob cells' subscription to the node's item changes comes with
    // the knob cells; until then there is none to replace.
}
