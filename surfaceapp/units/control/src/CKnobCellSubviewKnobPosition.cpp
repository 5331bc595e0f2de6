/*
 * Draws a knob's dial, its pointer and a ring of lit segments from a value, a range, a mode and a
 * style. The setters store these under the lock and mark the view dirty only on a real change,
 * returning whether there was one. Draw copies them under the same lock, turns the value into a
 * ring position with RingPosition and that position into a run of segments with RingSegments, then
 * paints without holding the lock.
 */
#include "CKnobCellSubviewKnobPosition.h"

#include <algorithm>
#include <array>
#include <memory>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"

namespace {

// One ring step: 10 degrees clockwise.
constexpr float kStep = -0.17453294f;
// The ring's start when it begins at the top segment.
constexpr float kTopStart = -3.141f;
// The dial pictures of styles 0 to 6.
constexpr std::array<uint16_t, 7> kDialImages{7, 3, 5, 6, 9, 4, 8};

// The 0.005 keeps a fraction that falls just under a whole step from being cut down to the step
// before: 0.29 of 100 steps gives 29.5, cut to 29. The cap at 1.0 keeps the result from passing
// steps, which is reached from 0.995 on.
int32_t Scaled(double fraction, int32_t steps)
{
    return int32_t(std::min(fraction + 0.005, 1.0) * steps);
}

}  // namespace

void CKnobCellSubviewKnobPosition::SetFrame(const tDrawRect& frame)
{
    CQV2ViewlessBase::SetFrame(frame);
    // The plain dial's size centres the dial whatever the style. With an image 30 wide, a frame at
    // x 10 and 48 wide puts it at 10 + 18 / 2 = 19. If the size is not known, the earlier position
    // stays.
    const CQDImageCache::Size size = GetImageCache()->GetImageSize(kPlainDialImage);
    if (size.width <= 0 || size.height <= 0)
        return;
    KyScopedLock held(lock_);
    imageX_ = int16_t(int32_t(frame.x) + (int32_t(frame.width) - int32_t(size.width)) / 2);
    imageY_ = int16_t(int32_t(frame.y) + (int32_t(frame.height) - int32_t(size.height)) / 2);
}

bool CKnobCellSubviewKnobPosition::SetRingMode(int32_t mode)
{
    // An unknown mode is pulled to the nearest end of the range before the comparison, so
    // repeating it counts as no change.
    mode = std::clamp(mode, 0, kLastRingMode);
    KyScopedLock held(lock_);
    if (mode == mode_)
        return false;
    mode_ = mode;
    SetDirty(true);
    return true;
}

bool CKnobCellSubviewKnobPosition::SetRingValue(int32_t value)
{
    KyScopedLock held(lock_);
    // The minimum wins should the range be upside down.
    value = std::max(std::min(value, maximum_), minimum_);
    if (value == value_)
        return false;
    value_ = value;
    SetDirty(true);
    return true;
}

bool CKnobCellSubviewKnobPosition::SetDialStyle(int32_t style)
{
    KyScopedLock held(lock_);
    if (style == style_)
        return false;
    style_ = style;
    SetDirty(true);
    return true;
}

bool CKnobCellSubviewKnobPosition::ResetRingRange()
{
    KyScopedLock held(lock_);
    if (minimum_ == 0 && maximum_ == kFullRange)
        return false;
    minimum_ = 0;
    maximum_ = kFullRange;
    // RingPosition divides by the span, so it has to change together with the two limits.
    span_ = kFullRange;
    SetDirty(true);
    return true;
}

int32_t CKnobCellSubviewKnobPosition::GetRingMode()
{
    KyScopedLock held(lock_);
    return mode_;
}

int32_t CKnobCellSubviewKnobPosition::GetRingValue()
{
    KyScopedLock held(lock_);
    return value_;
}

int32_t CKnobCellSubviewKnobPosition::GetDialStyle()
{
    KyScopedLock held(lock_);
    return style_;
}

int32_t CKnobCellSubviewKnobPosition::GetRingPosition()
{
    KyScopedLock held(lock_);
    return RingPosition(value_, minimum_, span_, mode_);
}

int32_t CKnobCellSubviewKnobPosition::RingPosition(int32_t value, int32_t minimum, uint32_t span, int32_t mode)
{
    // An empty range would divide by zero, so it counts as a span of 1.
    const double divisor = span == 0 ? 1.0 : double(span);
    // The difference is taken in 64 bits because two 32-bit values far apart would overflow.
    const double offset = double(int64_t(value) - int64_t(minimum));
    if (mode == 6) {
        // Mode 6 runs backwards: the first 10 units above the minimum stay at the far end, then
        // the position falls towards the top segment. With a span of 110, an offset of 65 is 55
        // beyond, and (110 - 55) / 110 leaves half of the upper part.
        const double beyond = std::max(offset - 10.0, 0.0);
        return kTopSegment + Scaled((divisor - beyond) / divisor, kTopSegment);
    }
    const double fraction = offset / divisor;
    if (mode == 4)
        return kTopSegment + Scaled(fraction, kTopSegment);
    return Scaled(fraction, kLastSegment);
}

CKnobCellSubviewKnobPosition::Segments CKnobCellSubviewKnobPosition::RingSegments(int32_t mode, int32_t n)
{
    // Keeps the run on the ring when a position comes in outside it.
    n = std::clamp(n, 0, kLastSegment);
    switch (mode) {
        case 1:
            return {n, n};
        case 2:
            return {0, n};
        case 4:
        case 6:
            // Two ends mirrored about the ring's middle, so the lit run grows to both sides as n
            // rises.
            return {kLastSegment - n, n};
        case 5:
            // The run joins the top segment to n, with the ends swapped when n lies before the top
            // so that first never exceeds last, as the loop in Draw needs.
            return n < kTopSegment ? Segments{n, kTopSegment} : Segments{kTopSegment, n};
        default:
            return {};
    }
}

uint16_t CKnobCellSubviewKnobPosition::DialImage(int32_t style)
{
    return style >= 0 && size_t(style) < kDialImages.size() ? kDialImages[size_t(style)] : kPlainDialImage;
}

void CKnobCellSubviewKnobPosition::Draw(CQDGraphicsContext& gc, const tDrawRect&)
{
    const tDrawRect frame = GetFrame();
    int32_t n = 0;
    int32_t mode = 0;
    int32_t style = 0;
    tDrawPoint dialAt;
    {
        KyScopedLock held(lock_);
        // Everything is read in one hold of the lock, so value, range and mode belong together.
        n = RingPosition(value_, minimum_, span_, mode_);
        mode = mode_;
        style = style_;
        dialAt = {float(imageX_), float(imageY_)};
    }
    CQDImageCache* cache = GetImageCache();
    gc.SaveState();
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(frame);
    if (const std::shared_ptr<CQDImage> dial = cache->GetImage(DialImage(style)))
        gc.DrawImageAt(*dial, dialAt, 1.0f);
    if (const std::shared_ptr<CQDImage> pointer = cache->GetImage(kPointerImage)) {
        gc.SaveState();
        gc.Translate(frame.x + frame.width * 0.5f - 0.5f, frame.y + frame.height * 0.5f - 0.5f);
        // Position 0 stands 4 steps, or 40 degrees, round from the unrotated picture; position 5
        // is at 90 degrees.
        gc.Rotate(float(n + 4) * kStep);
        gc.DrawImage(*pointer, {-14, -15, 28, 28}, 1.0f);
        gc.RestoreState();
    }
    const Segments segments = RingSegments(mode, n);
    const std::shared_ptr<CQDImage> segment = cache->GetImage(kRingSegmentImage);
    if (segments.Any() && segment != nullptr) {
        const CQDImageCache::Size size = cache->GetImageSize(kRingSegmentImage);
        gc.SaveState();
        gc.Translate(frame.x + frame.width * 0.5f - 1.0f, frame.y + frame.height * 0.5f - 1.0f);
        gc.Rotate(segments.first == kTopSegment ? kTopStart : float(segments.first + 4) * kStep);
        gc.SetAntialias(true);
        gc.SetInterpolation(CQDGraphicsContext::kBicubic);
        // The segment lies 20 units off the turning point, so each rotation carries it along a
        // circle.
        const tDrawRect place{-(size.width * 0.5f - 1.0f), 20, size.width, size.height};
        for (int32_t k = segments.first; k <= segments.last; ++k) {
            // Rotations add up, so only the segments after the first turn further: a run from 3 to
            // 5 is drawn at 70, 80 and 90 degrees.
            if (k != segments.first)
                gc.Rotate(kStep);
            gc.DrawImage(*segment, place, 1.0f);
        }
        gc.RestoreState();
    }
    SetDirty(false);
    gc.RestoreState();
}
