/*
 * Paints a channel's group of vertical level bars, with a segmented level, a peak line and a clip
 * block for each bar. Setters store values under lock_ and mark the item dirty; Draw reads them
 * under the same lock and paints only when that mark is set. Set the bar count and the scale
 * before the levels: SetMeterCount wipes the stored levels, and SetLevel and SetPeak clamp against
 * the range in force at the time.
 */
#include "surfaceapp/units/base/CChanInfoMultiMeter.h"

#include <algorithm>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/units/base/src/ChanInfoStyle.h"

namespace {

// Rows of a segment, and of the gap above it.
constexpr int32_t kSegment = 2;

struct BarLayout {
    float width;
    float firstCentre;
    float gap;
};

// Six bars take 6 * 2 + 5 * 1 = 17 columns, the frame width CChannelInfoView gives the meter;
// beyond six the gap goes. A count of 0 also lands in default, where no bar is drawn and the
// values do not matter for painting.
BarLayout LayoutFor(uint16_t count)
{
    switch (count) {
        case 1:
            return {12, 6, 0};
        case 2:
            return {6, 3, 2};
        case 3:
        case 4:
            return {3, 1.5f, 1};
        case 5:
        case 6:
            return {2, 1, 1};
        default:
            return {2, 1, 0};
    }
}

bool IsMeter(int32_t meter)
{
    return meter >= 0 && meter < CChanInfoMultiMeter::kMostMeters;
}

}  // namespace

CChanInfoMultiMeter::CChanInfoMultiMeter(CQDView* owner, uint16_t variant) : CQV2ViewlessBase(owner), variant_(variant)
{}

void CChanInfoMultiMeter::SetFrame(const tDrawRect& frame)
{
    CQV2ViewlessBase::SetFrame(frame);
    KyScopedLock held(lock_);
    // Six rows stay out of the scale, and DrawMeter puts the clip block in the top four: a 60-row
    // frame scales to 54.
    scale_.height = frame.height - 6;
}

void CChanInfoMultiMeter::SetRange(int32_t minimum, int32_t maximum)
{
    {
        KyScopedLock held(lock_);
        scale_.minimum = minimum;
        scale_.maximum = maximum;
        scale_.range = maximum - minimum;
    }
    SetDirty(true);
}

void CChanInfoMultiMeter::SetMeterCount(uint16_t count)
{
    ResetLevels();
    {
        KyScopedLock held(lock_);
        count_ = std::min(count, kMostMeters);
        const BarLayout layout = LayoutFor(count_);
        barWidth_ = layout.width;
        firstCentre_ = layout.firstCentre;
        gap_ = layout.gap;
    }
    SetDirty(true);
}

uint16_t CChanInfoMultiMeter::GetMeterCount()
{
    KyScopedLock held(lock_);
    return count_;
}

void CChanInfoMultiMeter::SetScaleType(int32_t type)
{
    if (type >= 0 && type <= 2) {
        // SetRange takes lock_ again on this thread, so lock_ has to be re-enterable.
        KyScopedLock held(lock_);
        if (type == 1)
            SetRange(0, 127);
        else
            SetRange(-120, 0);
        scale_.type = type;
    }
    SetDirty(true);
}

int32_t CChanInfoMultiMeter::GetScaleType()
{
    KyScopedLock held(lock_);
    return scale_.type;
}

void CChanInfoMultiMeter::SetLevel(int32_t meter, int32_t level)
{
    // Tested before the clamp, which could turn the marker into an ordinary level.
    if (level == kIgnoredLevel)
        return;
    KyScopedLock held(lock_);
    // std::clamp needs low <= high, so an inverted range collapses to its minimum. With -120 to 0,
    // levels 5 and 3 both store 0, and the second one triggers no redraw.
    const int32_t held_level = std::clamp(level, scale_.minimum, std::max(scale_.minimum, scale_.maximum));
    if (IsMeter(meter) && entries_[size_t(meter)].level != held_level) {
        entries_[size_t(meter)].level = held_level;
        SetDirty(true);
    }
}

void CChanInfoMultiMeter::SetPeak(int32_t meter, int32_t level)
{
    if (level == kIgnoredLevel)
        return;
    KyScopedLock held(lock_);
    const int32_t held_level = std::clamp(level, scale_.minimum, std::max(scale_.minimum, scale_.maximum));
    if (IsMeter(meter) && entries_[size_t(meter)].peak != held_level) {
        entries_[size_t(meter)].peak = held_level;
        SetDirty(true);
    }
}

void CChanInfoMultiMeter::SetClip(int32_t meter, bool clip)
{
    if (!IsMeter(meter))
        return;
    KyScopedLock held(lock_);
    if (entries_[size_t(meter)].clip != clip) {
        entries_[size_t(meter)].clip = clip;
        SetDirty(true);
    }
}

void CChanInfoMultiMeter::ResetLevels()
{
    {
        KyScopedLock held(lock_);
        for (Entry& entry : entries_)
            entry = {scale_.minimum, scale_.minimum, false};
    }
    SetDirty(true);
}

CChanInfoMultiMeter::Entry CChanInfoMultiMeter::GetEntry(int32_t meter)
{
    KyScopedLock held(lock_);
    return IsMeter(meter) ? entries_[size_t(meter)] : Entry{};
}

float CChanInfoMultiMeter::GetBarWidth()
{
    KyScopedLock held(lock_);
    return barWidth_;
}

uint16_t CChanInfoMultiMeter::LevelToPixels(int32_t level)
{
    KyScopedLock held(lock_);
    return ChanInfoMeterScale::LevelToPixels(scale_, level);
}

void CChanInfoMultiMeter::DrawMeter(CQDGraphicsContext& gc, int32_t i)
{
    // Bar i is centred on x + i * (width + gap) + first centre - 0.5 (a pixel
    // centre); it rises from the frame's bottom row in 2-pixel segments with
    // 2-pixel gaps, filled row by row so that every segment is whole.
    const tDrawRect f = GetFrame();
    // firstCentre_ is half a bar width and cancels out: with two bars, bar 1 starts 1 * (6 + 2) +
    // 3 - 3 = 8 columns in.
    const float left = f.x + float(i) * (barWidth_ + gap_) + firstCentre_ - barWidth_ / 2;
    const float bottom = f.y + f.height;
    const Entry& entry = entries_[size_t(i)];
    gc.SetFillColor(ChanInfo::ItemColour(variant_));
    const int32_t level = ChanInfoMeterScale::LevelToPixels(scale_, entry.level);
    // Counted from the bottom, level 5 paints rows 0 and 1, then row 4 alone; level 7 stops at row
    // 5, since row 6 is gap.
    for (int32_t from = 0; from < level; from += kSegment * 2) {
        const auto rows = float(std::min(kSegment, level - from));
        gc.FillRect({left, bottom - float(from) - rows, barWidth_, rows});
    }
    const auto peak = float(ChanInfoMeterScale::LevelToPixels(scale_, entry.peak));
    if (peak != 0)
        gc.FillRect({left, bottom - peak, barWidth_, 2});
    if (entry.clip)
        gc.FillRect({left, f.y, barWidth_, 4});
}

void CChanInfoMultiMeter::Draw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    // A clean meter paints nothing, so whoever paints over it must mark it dirty first. A hidden
    // one returns before the mark is cleared and so keeps it.
    if (!IsShown() || !IsDirty())
        return;
    gc.SaveState();
    gc.SetAntialias(false);
    // Bars paint only their lit rows, so the black is what removes a higher level left by the last
    // pass.
    gc.SetFillColor(ChanInfo::kBlack);
    gc.FillRect(GetFrame());
    {
        KyScopedLock held(lock_);
        for (int32_t i = 0; i < count_; ++i)
            DrawMeter(gc, i);
    }
    SetDirty(false);
    gc.RestoreState();
}
