/*
 * Chooses a font size at which the shown text fills a target box, then lets the base class draw.
 * Each pass of Draw that needs a resize measures the text, adds the result to a window of recent
 * sizes and sets the font to their average, so one odd measurement moves the size only partly. The
 * base class's lock, text and fit flag are shared with this code.
 */
#include "surfaceapp/draw/CQV2ViewlessDynamicSizingTextDisplay.h"

#include <QString>

#include <cmath>
#include <utility>

#include "platform/KyTime.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"

int64_t CQV2ViewlessDynamicSizingTextDisplay::MonotonicMicroseconds()
{
    KyTime now;
    return KyTime::Now(now);
}

CQV2ViewlessDynamicSizingTextDisplay::CQV2ViewlessDynamicSizingTextDisplay(CQDView* owner, Clock clock)
    : CQV2ViewlessTextDisplay(owner), clock_(std::move(clock))
{}

void CQV2ViewlessDynamicSizingTextDisplay::Draw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    if (needsResize) {
        KyScopedLock hold(lock_);
        // The fit comes first because the size is computed from the shown text, which the fit
        // rebuilds.
        if (NeedsFit())
            FitTextLocked(gc);
        float pixels = 0;
        const std::string face = ChosenFont(pixels).GetFace();
        // A text that measures empty keeps the size it had.
        if (const std::optional<float> size = ComputeFontSizeLocked(gc, face)) {
            AddSizeSample(int32_t(*size));
            // SetFont takes lock_ again on this thread, so the lock must allow re-entry.
            SetFont(face, uint16_t(GetAverageSize()));
        }
        // SetFont has just asked for a new fit. Without this reset the base Draw would fit again
        // at the new size and could drop characters.
        SetNeedsFit(false);
        needsResize = false;
    }
    CQV2ViewlessTextDisplay::Draw(gc, clip);
}

std::optional<float> CQV2ViewlessDynamicSizingTextDisplay::ComputeFontSize(CQDGraphicsContext& gc,
                                                                           const std::string& face)
{
    KyScopedLock hold(lock_);
    return ComputeFontSizeLocked(gc, face);
}

std::optional<float> CQV2ViewlessDynamicSizingTextDisplay::ComputeFontSizeLocked(CQDGraphicsContext& gc,
                                                                                 const std::string& face)
{
    const std::u16string& shown = ShownTextLocked();
    const std::string text = QString::fromUtf16(shown.data(), qsizetype(shown.size())).toStdString();
    // The factor that fits a text measured at that size into the box.
    const auto fill = [this](const tDrawSize& size) {
        // Width decides unless the height would then overflow: 40 x 10 in a box of 100 x 20 gives
        // 2.5, but 25 is too high, so 2.
        float k = targetWidth / size.width;
        if (size.height * k > targetHeight)
            k = targetHeight / size.height;
        return k;
    };
    tDrawSize small;
    gc.MeasureTextWithFont(small, text, face, 8.0f);
    if (small.width <= 0 || small.height <= 0)
        return std::nullopt;
    const float first = std::floor(fill(small) * 8.0f);
    if (first <= 0)
        return std::nullopt;
    tDrawSize measured;
    // Measured again at the estimated size, since text need not grow in exact proportion to its
    // font size.
    gc.MeasureTextWithFont(measured, text, face, first);
    if (measured.width <= 0 || measured.height <= 0)
        return std::nullopt;
    float size = std::floor(fill(measured) * first);
    if (limitToMax && maxSize < size)
        size = maxSize;
    return size;
}

void CQV2ViewlessDynamicSizingTextDisplay::AddSizeSample(int32_t size)
{
    if (resetByAge) {
        const int64_t now = clock_();
        // The age is the gap since the previous sample, not the age of the oldest one; a long
        // pause drops the whole window.
        if (lastSample_ != 0 && now - lastSample_ > kMaxAgeMicroseconds) {
            sizes_.clear();
            sum_ = 0;
        }
        lastSample_ = now;
    }
    if (sizes_.size() == kWindow) {
        // sum_ must stay the total of sizes_, as the average is taken from it without a loop.
        sum_ -= sizes_.front();
        sizes_.pop_front();
    }
    sizes_.push_back(size);
    sum_ += size;
}

int32_t CQV2ViewlessDynamicSizingTextDisplay::GetAverageSize() const
{
    return sizes_.empty() ? 0 : sum_ / int32_t(sizes_.size());
}
