/*
 * Draws one meter column: a master peak block, bars for each leg and clip marks at the top.
 * SetData stores a copy of the values under the lock, ApplyFormat decides which of them show, and
 * SetLegs picks the bar widths. Draw paints only a shown, dirty column and then clears the dirty
 * mark, so new data must be followed by SetDirty to appear.
 */
#include "surfaceapp/hardware/meters/CBatchMeterSubView.h"

#include <algorithm>

#include "BatchMeterScale.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"

namespace {

constexpr float kScaleUnits = 280.0F;
constexpr float kMasterPeakFloor = -90.0F;

struct Colours {
    uint32_t masterPeak;
    uint32_t level;
    uint32_t peak;
    uint32_t clip;
    uint32_t rms;
    uint32_t masterClip;
};
constexpr Colours kColours{0x59CCCC00u, 0xFF00FF00u, 0xFFFFFF00u, 0xFFB20000u, 0xFF007F7Fu, 0xFFFF3333u};
constexpr Colours kWhite{0x7F7F7F7Fu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF7F7F7Fu, 0xFFFFFFFFu};

// The bars must fit a column 21 wide: two legs take 9 + 2 + 9 = 20, four take 4 * 4 + 3 = 19. The
// offset is half a bar, as each bar is a line drawn about its centre.
CBatchMeterSubView::Geometry GeometryFor(uint32_t legs)
{
    switch (legs) {
        case 1:
            return {18.0F, 9.0F, 0.0F};
        case 2:
            return {9.0F, 4.5F, 2.0F};
        case 3:
        case 4:
            return {4.0F, 2.0F, 1.0F};
        case 5:
        case 6:
            return {2.0F, 1.0F, 1.0F};
        default:
            return {2.0F, 1.0F, 0.0F};
    }
}

}  // namespace

void CBatchMeterSubView::SetFrame(const tDrawRect& bounds)
{
    CQV2ViewlessBase::SetFrame(bounds);
    // The top 11 units are kept clear for the clip marks. A frame 74 high leaves 63, or 0.225 per
    // scale unit, so the table's 280 for silence comes out as height 0.
    meterHeight_ = bounds.height - 11.0F;
    pixelsPerUnit_ = meterHeight_ / kScaleUnits;
}

void CBatchMeterSubView::ApplyFormat(int32_t format)
{
    const auto bits = static_cast<uint32_t>(format);
    // A format of -1 has every bit set, so without this test it would show everything instead of
    // nothing.
    const bool any = format != -1;
    show_.level = any && (bits & 0x1u) != 0;
    show_.peak = any && (bits & 0x2u) != 0;
    show_.rms = any && (bits & 0x4u) != 0;
    show_.clip = any && (bits & 0x8u) != 0;
    show_.masterPeak = any && (bits & 0x1000u) != 0;
    show_.masterClip = any && (bits & 0x2000u) != 0;
    KyScopedLock held(lock_);
    // Hidden values are reset as well, so that GetData does not hand out stale ones.
    for (uint32_t leg = 0; leg < CBatchMeterValues::kMaxLegs; ++leg) {
        if (!show_.level)
            data_.level[leg] = CBatchMeterValues::kSilence;
        if (!show_.peak)
            data_.peak[leg] = CBatchMeterValues::kSilence;
        if (!show_.rms)
            data_.rms[leg] = CBatchMeterValues::kSilence;
        if (!show_.clip)
            data_.clip[leg] = false;
    }
    if (!show_.masterPeak)
        data_.masterPeak = CBatchMeterValues::kSilence;
    if (!show_.masterClip)
        data_.masterClip = false;
}

void CBatchMeterSubView::SetLegs(uint32_t legs)
{
    legs_ = uint16_t(std::min(legs, CBatchMeterValues::kMaxLegs));
    geometry_ = GeometryFor(legs_);
    SetDirty(true);
}

void CBatchMeterSubView::SetData(const CBatchMeterValues& data)
{
    KyScopedLock held(lock_);
    data_ = data;
}

CBatchMeterValues CBatchMeterSubView::GetData()
{
    KyScopedLock held(lock_);
    return data_;
}

void CBatchMeterSubView::SetDrawWhite(bool white)
{
    KyScopedLock held(lock_);
    drawWhite_ = white;
}

void CBatchMeterSubView::Draw(CQDGraphicsContext& gc, const tDrawRect&)
{
    if (!IsShown() || !IsDirty())
        return;
    const tDrawRect bounds = GetFrame();
    gc.SaveState();
    gc.SetAntialias(false);
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(bounds);
    {
        KyScopedLock held(lock_);
        const Colours& colours = drawWhite_ ? kWhite : kColours;
        // The master peak goes first so that the leg bars are painted over it.
        if (show_.masterPeak && data_.masterPeak > kMasterPeakFloor) {
            const auto h =
                float(BatchMeterScale::LevelToHeight(data_.masterPeak, meterHeight_, pixelsPerUnit_, topDb_));
            gc.SetFillColor(colours.masterPeak);
            gc.FillRect({bounds.x, bounds.Bottom() - h, bounds.width, h});
        }
        for (uint32_t leg = 0; leg < legs_; ++leg)
            DrawLeg(gc, leg, bounds.x + geometry_.offset + float(leg) * (geometry_.barWidth + geometry_.gap) - 0.5F);
        if (show_.masterClip && data_.masterClip) {
            const float centre = bounds.x + bounds.width / 2 - 0.5F;
            gc.SetLineColor(colours.masterClip);
            gc.SetLineWidth(bounds.width);
            gc.DrawLine({centre, bounds.y - 0.5F}, {centre, bounds.y + 3.5F});
        }
    }
    SetDirty(false);
    gc.RestoreState();
}

// Must be called with lock_ held, as Draw does, since it reads data_ and drawWhite_.
void CBatchMeterSubView::DrawLeg(CQDGraphicsContext& gc, uint32_t leg, float centre)
{
    const tDrawRect bounds = GetFrame();
    const Colours& colours = drawWhite_ ? kWhite : kColours;
    const float bottom = bounds.Bottom() - 0.5F;
    static constexpr float kDashes[] = {2.0F, 2.0F};
    const auto bar = [&](float level, uint32_t colour) {
        const auto h = float(BatchMeterScale::LevelToHeight(level, meterHeight_, pixelsPerUnit_, topDb_));
        gc.SetLineColor(colour);
        // Dashes of 2 on and 2 off match the snapped heights: 18 is four pairs plus a last full
        // dash, so the bar ends on a dash and not in a gap.
        gc.SetLineDash(geometry_.barWidth, kDashes, 2, 0);
        gc.DrawLine({centre, bottom}, {centre, bottom - h});
    };
    if (show_.level)
        bar(data_.level[leg], colours.level);
    if (show_.peak) {
        const auto h = float(BatchMeterScale::LevelToHeight(data_.peak[leg], meterHeight_, pixelsPerUnit_, topDb_));
        // Height 0 has no marker; otherwise it covers the top 2 units, 16 to 18 above the bottom
        // for a height of 18.
        if (h != 0) {
            gc.SetLineColor(colours.peak);
            gc.SetLineWidth(geometry_.barWidth);
            gc.DrawLine({centre, bottom - h}, {centre, bottom - h + 2});
        }
    }
    if (show_.clip && data_.clip[leg]) {
        gc.SetLineColor(colours.clip);
        gc.SetLineWidth(geometry_.barWidth);
        gc.DrawLine({centre, bounds.y + 5.5F}, {centre, bounds.y + 8.5F});
    }
    // Drawn last, so RMS covers the level bar up to its own height.
    if (show_.rms)
        bar(data_.rms[leg], colours.rms);
}
