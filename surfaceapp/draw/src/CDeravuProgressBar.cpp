/*
 * Keeps a percentage and paints it as a filled share of the track.
 */
#include "surfaceapp/draw/src/CDeravuProgressBar.h"

#include <algorithm>
#include <cmath>

#include "surfaceapp/draw/CQDGraphicsContext.h"

void CDeravuProgressBar::SetValue(float percent)
{
    // NaN is tested first because std::clamp would hand it back unchanged.
    value_.store(std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f));
}

void CDeravuProgressBar::Draw(CQDGraphicsContext& gc, const tDrawRect&)
{
    const tDrawRect frame = GetFrame();
    gc.SetFillColor(kTrack);
    gc.FillRect(frame);
    gc.SetFillColor(kDone);
    gc.FillRect({frame.x, frame.y, frame.width * GetValue() / 100.0f, frame.height});
}
