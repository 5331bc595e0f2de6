/*
 * Paints the cached background picture and, in about mode, hides the window on a press. OnDraw
 * calls DrawBackground between saving and restoring the graphics state, so state changed there
 * does not reach later drawing.
 */
#include "surfaceapp/draw/src/CDeravuSplashView.h"

#include <memory>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/src/CQDImage.h"

void CDeravuSplashView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    if (IsHidden())
        return;
    gc.SaveState();
    DrawBackground(gc, clip);
    gc.RestoreState();
}

void CDeravuSplashView::DrawBackground(CQDGraphicsContext& gc, const tDrawRect&)
{
    // Without the picture only the black background shows behind the texts.
    const std::shared_ptr<CQDImage> picture = GetImageCache()->GetImage(kBackgroundImage);
    // Drawn at its own pixel size from the top left corner, not scaled.
    if (picture)
        gc.DrawImage(*picture, {0, 0, float(picture->GetWidth()), float(picture->GetHeight())}, 1.0f);
}

void CDeravuSplashView::OnMouseDown(tDrawPoint, uint32_t)
{
    if (!aboutMode_)
        return;
    if (CQDWindow* window = GetQDWindow())
        window->SetVisible(false);
}
