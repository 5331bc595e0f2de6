/*
 * Shows an icon that comes either from a file, as images owned here, or from the image cache by
 * id. LoadIcon has to succeed before DrawIcon paints: it sets hasImage_ and gives the frame the
 * image's size. Draw hands over to DrawIcon, except in plain mode, where it paints the owned image
 * itself or a filled frame. lock_ guards the owned images and the flag.
 */
#include "surfaceapp/draw/CQV2ViewlessIconSubview.h"

#include <cmath>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/src/CQDImage.h"
#include "surfaceapp/draw/src/CQDImageFilter.h"

namespace {

constexpr float kDimmed = 0.65f;

uint32_t Dimmed(uint32_t argb)
{
    // Each colour channel is scaled and cut to a whole number, so 255 becomes 165; the alpha stays
    // as it was.
    const auto channel = [argb](int shift) { return uint32_t(float((argb >> shift) & 0xFFu) * kDimmed) << shift; };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

}  // namespace

CQV2ViewlessIconSubview::CQV2ViewlessIconSubview(CQDView* owner) : CQV2ViewlessBase(owner) {}

CQV2ViewlessIconSubview::~CQV2ViewlessIconSubview()
{
    ReleaseImages();
}

void CQV2ViewlessIconSubview::ReleaseImages()
{
    KyScopedLock hold(lock_);
    ReleaseImagesLocked();
}

void CQV2ViewlessIconSubview::ReleaseImagesLocked()
{
    icon_.reset();
    pressedIcon_.reset();
    hasImage_ = false;
}

bool CQV2ViewlessIconSubview::HasImage()
{
    KyScopedLock hold(lock_);
    return hasImage_;
}

bool CQV2ViewlessIconSubview::LoadIcon()
{
    KyScopedLock hold(lock_);
    // The old images go first, so a failed load leaves no earlier icon on show.
    ReleaseImagesLocked();
    float width = 0;
    float height = 0;
    if (!iconPath.empty()) {
        auto icon = std::make_unique<CQDImage>();
        bool made = icon->LoadFromFile(iconPath, false) && IconifyImage(*icon, 0xFFFFFFFFu, kIconLevel);
        if (made && makePressedImage) {
            auto pressedIcon = std::make_unique<CQDImage>();
            if (pressedIcon->LoadFromFile(iconPath, false)) {
                made = IconifyImage(*pressedIcon, 0xFF000000u, kIconLevel);
                pressedIcon_ = std::move(pressedIcon);
            }
        }
        if (made) {
            width = float(icon->GetWidth());
            height = float(icon->GetHeight());
            hasImage_ = true;
        }
        // Kept even when the conversion failed: a set icon_ stops DrawIcon from turning to the
        // image id, and hasImage_ stays false.
        icon_ = std::move(icon);
    } else if (imageId != 0) {
        const CQDImageCache::Size size = GetImageCache()->GetImageSize(imageId);
        if (size.width > 0 && size.height > 0) {
            width = size.width;
            height = size.height;
            hasImage_ = true;
        }
    }
    if (hasImage_) {
        const tDrawRect frame = GetFrame();
        // The position is kept and only the size follows the image.
        SetFrame({frame.x, frame.y, width, height});
    }
    return hasImage_;
}

void CQV2ViewlessIconSubview::DrawIcon(CQDGraphicsContext& gc, uint32_t argb, bool dimmed)
{
    KyScopedLock hold(lock_);
    std::shared_ptr<CQDImage> cached;
    CQDImage* image = pressed ? pressedIcon_.get() : icon_.get();
    if (!icon_ && imageId != 0) {
        // The shared pointer keeps the cached image alive until the drawing is done, since image
        // is only a raw pointer to it.
        cached = GetImageCache()->GetImage(imageId);
        image = cached.get();
    }
    if (!shown || !hasImage_ || image == nullptr)
        return;
    gc.SaveState();
    float width = float(image->GetWidth());
    const float height = float(image->GetHeight());
    // Only the width is limited: a 40 x 20 image with a maxWidth of 30 is drawn 30 x 20. Smoothing
    // is used for that case alone, as an unscaled image maps pixel to pixel.
    const bool squeezed = width > maxWidth;
    if (squeezed)
        width = maxWidth;
    gc.SetAntialias(squeezed);
    gc.SetInterpolation(squeezed ? CQDGraphicsContext::kBilinear : CQDGraphicsContext::kNearest);
    // Gives a whole-pixel origin, so unscaled images stay sharp: width 15 around x 10 starts at 10
    // - 7 = 3.
    gc.Translate(std::ceil(centre.x - std::trunc(width * 0.5f)), std::ceil(centre.y - std::trunc(height * 0.5f)));
    gc.SetFillColor(dimmed ? Dimmed(argb) : argb);
    gc.DrawImage(*image, {0, 0, width, height}, 1.0f);
    gc.RestoreState();
}

void CQV2ViewlessIconSubview::Draw(CQDGraphicsContext& gc, const tDrawRect&)
{
    if (!shown)
        return;
    if (!plainMode) {
        DrawIcon(gc, 0xFFFFFFFFu, false);
        return;
    }
    KyScopedLock hold(lock_);
    gc.SaveState();
    CQDImage* image = pressed ? pressedIcon_.get() : icon_.get();
    const tDrawRect frame = GetFrame();
    if (image != nullptr && image->HasBitmap()) {
        gc.SetAntialias(false);
        gc.SetInterpolation(CQDGraphicsContext::kNearest);
        const float height = float(image->GetHeight());
        // The frame's y is the image's bottom edge here: y 50 with a height of 16 starts at 34.
        gc.DrawImage(*image, {frame.x, frame.y - height, float(image->GetWidth()), height}, 1.0f);
    } else {
        gc.SetFillColor(kPlainMissing);
        gc.FillRect(frame);
    }
    gc.RestoreState();
}
