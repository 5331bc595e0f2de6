/*
 * Paints a channel's name and, in a box at its right end, an optional number. Setters only store
 * their values under lock_ and set needsLayout_, because measuring needs a graphics context; the
 * next Draw runs Layout, which fits the name and sizes the box, and then paints from those
 * results. The getters for the shown text, box width and offset therefore give the values of the
 * last layout, not of the last SetText.
 */
#include "surfaceapp/units/base/CChanInfoTrackName.h"

#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/units/base/src/ChanInfoStyle.h"

CChanInfoTrackName::CChanInfoTrackName(CQDView* owner, uint16_t variant) : CQV2ViewlessBase(owner), variant_(variant)
{
    // Draw takes the frame's y as the bottom line and paints upwards from it.
    SetBottomAnchored(true);
}

void CChanInfoTrackName::SetText(const std::string& name, const std::string& number)
{
    {
        KyScopedLock held(lock_);
        name_ = name;
        number_ = number;
        needsLayout_ = true;
    }
    SetDirty(true);
}

void CChanInfoTrackName::ClearName()
{
    {
        KyScopedLock held(lock_);
        name_.clear();
        needsLayout_ = true;
    }
    SetDirty(true);
}

void CChanInfoTrackName::SetShowNumber(bool show)
{
    {
        KyScopedLock held(lock_);
        showNumber_ = show;
        needsLayout_ = true;
    }
    SetDirty(true);
}

bool CChanInfoTrackName::GetShowNumber()
{
    KyScopedLock held(lock_);
    return showNumber_;
}

std::string CChanInfoTrackName::GetName()
{
    KyScopedLock held(lock_);
    return name_;
}

std::string CChanInfoTrackName::GetShownText()
{
    KyScopedLock held(lock_);
    return shown_;
}

int32_t CChanInfoTrackName::GetNumberBoxWidth()
{
    KyScopedLock held(lock_);
    return boxWidth_;
}

int32_t CChanInfoTrackName::GetNumberOffset()
{
    KyScopedLock held(lock_);
    return numberOffset_;
}

bool CChanInfoTrackName::GetDirtyFrame(tDrawRect& rect) const
{
    if (!CQV2ViewlessBase::GetDirtyFrame(rect))
        return false;
    // Draw's black goes 3 rows (OLED) or 2 rows below the frame's y, so the area grows by one row
    // more than that.
    rect.height += ChanInfo::IsOled(variant_) ? 4.0f : 3.0f;
    return true;
}

// Runs with lock_ held by Draw. The font changes made for measuring stay between SaveState and
// RestoreState.
void CChanInfoTrackName::Layout(CQDGraphicsContext& gc)
{
    CQDFontCache& fonts = *GetFontCache();
    gc.SaveState();
    boxWidth_ = 0;
    numberOffset_ = 0;
    if (showNumber_) {
        gc.SelectFont(fonts.GetFont(ChanInfo::TrackNumberSlot(variant_)));
        tDrawRect box;
        gc.MeasureText(number_, {0, 0}, box);
        boxWidth_ = static_cast<int32_t>(box.width);
        if (boxWidth_ < kSmallestBox) {
            // Integer halving puts an odd spare pixel on the right: 5 spare pixels give an offset
            // of 2.
            numberOffset_ = (kSmallestBox - boxWidth_) / 2;
            boxWidth_ = kSmallestBox;
        }
    }
    gc.SelectFont(fonts.GetFont(ChanInfo::TrackNameSlot(variant_)));
    const tDrawRect frame = GetFrame();
    const size_t fits = gc.FitTextLength(name_, {0, 0, frame.width + 12, frame.height});
    shown_ = Utf8Prefix(name_, fits);
    needsLayout_ = false;
    gc.RestoreState();
}

// Needs lock_ held and a finished Layout for boxWidth_ and numberOffset_. On the touch screen the
// dy of -3 undoes the 3 that Draw adds to at.y, so both variants put the top of the box at the
// frame's y minus its height.
void CChanInfoTrackName::DrawNumberBox(tDrawPoint at, CQDGraphicsContext& gc)
{
    CQDFontCache& fonts = *GetFontCache();
    const uint16_t slot = ChanInfo::TrackNumberSlot(variant_);
    gc.SaveState();
    gc.SetAntialias(false);
    const float dy = ChanInfo::IsOled(variant_) ? 0.0f : -3.0f;
    const auto width = static_cast<float>(boxWidth_);
    gc.SetFillColor(ChanInfo::kBlack);
    // One column further left and one row taller than the coloured box, which leaves a black edge
    // on the left and below.
    gc.FillRect({at.x - 1, at.y + dy, width + 3, 13});
    gc.SetFillColor(ChanInfo::ItemColour(variant_));
    gc.FillRect({at.x, at.y + dy, width + 2, 12});
    gc.SelectFont(fonts.GetFont(slot));
    // The name may have been drawn with an outline, which the number must not inherit.
    gc.SetTextEffect(CQDGraphicsContext::kEffectNone);
    gc.SetTextEffectWidth(0);
    gc.SetWrapMode(fonts.GetWrapMode(slot));
    gc.SetTextAlign(fonts.GetAlignment(slot));
    const float right = ChanInfo::IsOled(variant_) ? 0.0f : 1.0f;
    gc.DrawTextAt(number_, {at.x + 1 + static_cast<float>(numberOffset_) + right, at.y + dy - 2});
    gc.RestoreState();
}

void CChanInfoTrackName::Draw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    if (!IsShown())
        return;
    const bool oled = ChanInfo::IsOled(variant_);
    const tDrawRect f = GetFrame();
    gc.SaveState();
    if (oled)
        gc.SetAntialias(false);
    const tDrawRect nameRect{f.x, f.y - f.height - 2, f.width, f.height + 2};
    if (!noBackground) {
        // With the touch screen's frame {22, 21, 106, 21} the black runs from y = -2 up to 23,
        // short of the selection bar at 25.
        gc.SetFillColor(ChanInfo::kBlack);
        gc.FillRect({f.x, f.y - f.height - 2, f.width, f.height + 2 + (oled ? 3.0f : 2.0f)});
    }
    const tDrawPoint text{f.x - 3, f.y - f.height - (oled ? 3.0f : 2.0f)};
    {
        KyScopedLock held(lock_);
        CQDFontCache& fonts = *GetFontCache();
        const uint16_t slot = ChanInfo::TrackNameSlot(variant_);
        gc.SelectFont(fonts.GetFont(slot));
        gc.SetTextEffect(outline ? CQDGraphicsContext::kEffectOutline : CQDGraphicsContext::kEffectNone);
        gc.SetTextEffectWidth(outline ? 2.0f : 0.0f);
        gc.SetWrapMode(fonts.GetWrapMode(slot));
        gc.SetTextAlign(fonts.GetAlignment(slot));
        if (needsLayout_) {
            Layout(gc);
            // Layout picked other fonts while measuring, so the name's font is selected again.
            gc.SelectFont(fonts.GetFont(slot));
        }
        // The clip gets its own saved state: it must be gone before the number box is drawn, which
        // ends one column right of nameRect.
        const bool clipped = oled && !noClip;
        if (clipped) {
            gc.SaveState();
            gc.SetClip(nameRect);
        }
        gc.DrawTextAt(shown_, text);
        if (clipped)
            gc.RestoreState();
        if (showNumber_ && !number_.empty())
            DrawNumberBox({f.x + f.width - static_cast<float>(boxWidth_) - 1, f.y - f.height + (oled ? 0.0f : 3.0f)},
                          gc);
    }
    SetDirty(false);
    gc.RestoreState();
}
