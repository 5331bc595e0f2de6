/*
 * Draws a knob's value as a small graph: markers, a dotted hatch and, for some modes, a centre
 * line. Draw clears the frame and, when the item is active, passes the outline to DrawValueGraph,
 * which turns the value into a fraction of the range and then into pixel positions for the mode.
 * An inactive item gets just a dotted frame. The inputs are atomics, loaded during the draw.
 */
#include "surfaceapp/units/base/CChanInfoKnobValue.h"

#include <algorithm>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/units/base/src/ChanInfoStyle.h"

namespace {

const float kDots[] = {1, 1};

}  // namespace

void CChanInfoKnobValue::SetVisible(bool visible)
{
    Show(visible);
    SetDirty(true);
}

// Draws a checkerboard by shifting the one-on, one-off dash by a pixel on every other row. Rows
// count from 3 in the translated coordinates and ignore rect.y, so callers pass a top of 0; a
// height of 12 gives rows 3 to 10.
void CChanInfoKnobValue::DrawHatch(CQDGraphicsContext& gc, const tDrawRect& rect)
{
    gc.SaveState();
    gc.SetLineColor(ChanInfo::kWhite);
    gc.SetLineWidth(1);
    for (int y = 3; static_cast<float>(y) < rect.height - 1; ++y) {
        gc.SetLineDash(1, kDots, 2, y % 2 != 0 ? 0.0f : 1.0f);
        gc.DrawLine({rect.x, static_cast<float>(y)}, {rect.x + rect.width, static_cast<float>(y)});
    }
    gc.RestoreState();
}

void CChanInfoKnobValue::DrawValueGraph(CQDGraphicsContext& gc, const tDrawRect& frame)
{
    gc.SaveState();
    const float w = frame.width;
    const auto c = static_cast<int16_t>(1 + static_cast<int32_t>(w / 2));
    const int32_t low = minimum.load();
    const int32_t high = maximum.load();
    // The upper bound is raised to low when maximum is below minimum, because std::clamp needs
    // ordered bounds.
    const int32_t v = std::clamp(value.load(), low, std::max(low, high));
    const auto divisor = static_cast<uint32_t>(range.load());
    const auto offset = static_cast<int16_t>(v - low);
    // A range of 0 would divide by zero, so it counts as 1. The fraction is held to at least 0.01,
    // even at the minimum.
    const double whole = divisor == 0 ? 1.0 : static_cast<double>(divisor);
    double f = std::clamp(static_cast<double>(offset) / whole, 0.01, 1.0);
    const auto wi = static_cast<int16_t>(w);
    gc.Translate(frame.x, frame.y);
    const tDrawRect r{0, 0, w, frame.height};
    auto marker = [&](int32_t m) {
        gc.SetFillColor(ChanInfo::kWhite);
        gc.FillRect({static_cast<float>(m), 0, 3, r.height});
    };
    switch (mode.load()) {
        case kPointer:
            // With width 60 and fraction 0.5 this is 53 * 0.5, cut to 26, plus 2: the marker
            // covers 28 to 31.
            marker(static_cast<int16_t>(static_cast<int32_t>((wi - 7) * f) + 2));
            break;
        case kBar: {
            const auto m = static_cast<int16_t>(static_cast<int32_t>((wi - 6) * f) + 2);
            DrawHatch(gc, {0, 0, static_cast<float>(m), r.height});
            marker(m);
            break;
        }
        case kSpread:
        case kInvertedSpread: {
            const int32_t hw = static_cast<int32_t>(w / 2) - 3;
            if (mode.load() == kInvertedSpread) {
                // Uses the offset again, not the clamped fraction, so a full value gives 0 and
                // both markers meet at the centre.
                f = (whole - static_cast<double>(offset)) / whole;
                if (f > 0.02)
                    f = std::min(f + 0.01, 1.0);
            }
            // With width 60, c is 31 and hw 27. Fraction 0.5 gives d 13, so the hatch runs from 16
            // to 45 with markers at 16 and 42, both inside its ends.
            const auto d = static_cast<int32_t>(hw * f);
            const auto left = static_cast<int16_t>(c - d - 2);
            const auto right = static_cast<int16_t>(c + d + 1);
            DrawHatch(gc, {static_cast<float>(left), 0, static_cast<float>(right - left), r.height});
            marker(left);
            marker(right - 3);
            break;
        }
        case kCentre: {
            auto t = static_cast<int16_t>(static_cast<int32_t>((wi - 3) * f) + 2);
            t = std::min<int16_t>(t, static_cast<int16_t>(wi - 3));
            const tDrawRect bar = t <= c ? tDrawRect{static_cast<float>(t), 0, static_cast<float>(c - t), r.height}
                                         : tDrawRect{static_cast<float>(c), 0, static_cast<float>(t - c), r.height};
            DrawHatch(gc, bar);
            gc.SetLineColor(ChanInfo::kWhite);
            gc.SetLineWidth(1);
            gc.DrawLine({static_cast<float>(c), -1}, {static_cast<float>(c), 12});
            // The marker is 3 wide: it starts at t left of the centre, straddles the centre line
            // when t equals c, and starts 2 before t on the right.
            marker(t < c ? t : (t == c ? c - 1 : t - 2));
            break;
        }
        default:
            break;
    }
    gc.RestoreState();
}

void CChanInfoKnobValue::Draw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    if (!IsShown()) {
        // A hidden item has nothing to draw, so its mark is cleared here too.
        SetDirty(false);
        return;
    }
    const tDrawRect f = GetFrame();
    gc.SaveState();
    gc.SetAntialias(false);
    gc.SetClip(f);
    gc.SetFillColor(ChanInfo::kBlack);
    gc.FillRect(f);
    gc.SetLineColor(ChanInfo::kWhite);
    if (active.load()) {
        const tDrawRect outline{f.x - 0.5f, f.y - 0.5f, f.width + 0.5f, f.height + 0.5f};
        gc.SetLineWidth(4);
        gc.DrawRect(outline);
        DrawValueGraph(gc, outline);
    } else {
        gc.SetLineDash(1, kDots, 2, 0);
        gc.DrawRect({f.x, f.y, f.width - 1, f.height - 1});
    }
    gc.RestoreState();
    SetDirty(false);
}
