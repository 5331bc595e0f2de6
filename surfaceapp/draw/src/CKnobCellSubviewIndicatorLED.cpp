/*
 * Draws a lamp as a black rectangle with an ellipse in the lit colour on top while it is lit. The
 * setters publish through atomics and mark the view dirty; Draw paints the current values and
 * clears the mark.
 */
#include "surfaceapp/draw/CKnobCellSubviewIndicatorLED.h"

#include "surfaceapp/draw/CQDGraphicsContext.h"

void CKnobCellSubviewIndicatorLED::SetColor(uint32_t argb)
{
    litColour_.store(argb, std::memory_order_release);
    SetDirty(true);
}

void CKnobCellSubviewIndicatorLED::SetLit(bool lit)
{
    lit_.store(lit, std::memory_order_release);
    SetDirty(true);
}

void CKnobCellSubviewIndicatorLED::Draw(CQDGraphicsContext& gc, const tDrawRect&)
{
    const tDrawRect frame = GetFrame();
    gc.SaveState();
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(frame);
    if (IsLit()) {
        gc.SetFillColor(GetLitColor());
        gc.FillEllipse(frame);
    }
    SetDirty(false);
    gc.RestoreState();
}
