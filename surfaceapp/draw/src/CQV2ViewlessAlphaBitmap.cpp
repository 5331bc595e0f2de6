/*
 * Paints one image from the image cache into the viewless's frame, over a solid background unless
 * the viewless is transparent. With an empty frame or nothing to show it only clears the dirty
 * flag.
 */
#include "surfaceapp/draw/CQV2ViewlessAlphaBitmap.h"

#include <memory>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/src/CQDImage.h"

void CQV2ViewlessAlphaBitmap::Draw(CQDGraphicsContext& gc, const tDrawRect&)
{
    const tDrawRect frame = GetFrame();
    if (frame.IsEmpty() || (!showImage && transparent)) {
        SetDirty(false);
        return;
    }
    gc.SaveState();
    gc.SetAntialias(false);
    gc.SetInterpolation(CQDGraphicsContext::kNearest);
    gc.SetClip(frame);
    if (!transparent) {
        gc.SetFillColor(background);
        gc.FillRect(frame);
    }
    if (showImage) {
        // Held for the drawing, whatever a change of brightness does.
        const std::shared_ptr<CQDImage> image = GetImageCache()->GetImage(imageId);
        // An image that is missing or has no size leaves just the background, and the viewless
        // still counts as drawn.
        if (image && image->GetWidth() > 0 && image->GetHeight() > 0)
            gc.DrawImage(*image, frame, 1.0f);
    }
    gc.RestoreState();
    SetDirty(false);
}
