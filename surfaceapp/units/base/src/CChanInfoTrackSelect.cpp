/*
 * Fills the frame with the variant's item colour when selected is set and with black otherwise, so
 * that an unlit bar wipes out a lit one.
 */
#include "surfaceapp/units/base/src/CChanInfoTrackSelect.h"

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/units/base/src/ChanInfoStyle.h"

void CChanInfoTrackSelect::Draw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    if (!IsShown())
        return;
    const tDrawRect frame = GetFrame();
    gc.SaveState();
    gc.SetAntialias(false);
    gc.SetClip(frame);
    gc.SetFillColor(selected.load() ? ChanInfo::ItemColour(variant_) : ChanInfo::kBlack);
    gc.FillRect(frame);
    SetDirty(false);
    gc.RestoreState();
}
