/*
 * Shows a knob's name in one line, shrinking the font until the name fits. SetText only stores the
 * name and asks for a fit, because measuring needs a graphics context; the next visible Draw does
 * the fit under the lock and keeps the result for later draws. Until then the shown text, fitted
 * size and leading "@" are those of the previous fit.
 */
#include "surfaceapp/units/base/CChanInfoKnobName.h"

#include <cmath>

#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/units/base/src/ChanInfoStyle.h"

namespace {

// Gives the item a font of its own, so that fitting changes the size without touching the cache's
// shared font.
void CopyFont(CQDFont& to, const CQDFont& from)
{
    to.SetFace(from.GetFace());
    to.SetStyle(from.GetStyle());
    to.SetColor(from.GetColor());
    to.SetPixelSize(from.GetPixelSize());
}

}  // namespace

CChanInfoKnobName::CChanInfoKnobName(CQDView* owner, uint16_t variant)
    : CQV2ViewlessBase(owner), variant_(variant), slot_(ChanInfo::KnobNameSlot(variant))
{
    KyScopedLock held(lock_);
    CopyFont(font_, GetFontCache()->GetFont(slot_));
}

void CChanInfoKnobName::SetText(const std::string& text)
{
    std::string name = text;
    for (char& c : name)
        if (c == '\n')
            c = ' ';
    {
        KyScopedLock held(lock_);
        name_ = std::move(name);
        needsFit_ = true;
    }
    SetDirty(true);
}

std::string CChanInfoKnobName::GetName()
{
    KyScopedLock held(lock_);
    return name_;
}

std::string CChanInfoKnobName::GetShownText()
{
    KyScopedLock held(lock_);
    return shown_;
}

float CChanInfoKnobName::GetFittedSize()
{
    KyScopedLock held(lock_);
    return font_.GetPixelSize();
}

bool CChanInfoKnobName::LeadsWithAt()
{
    KyScopedLock held(lock_);
    return leadingAt_;
}

// The area used for dirty and overlap tests. The frame's y is its bottom edge, and an OLED adds 5
// rows below it: y 40 and height 12 cover 28 to 45.
tDrawRect CChanInfoKnobName::Covered() const
{
    const tDrawRect f = GetFrame();
    return {f.x, f.y - f.height, f.width, f.height + (ChanInfo::IsOled(variant_) ? 5.0f : 0.0f)};
}

bool CChanInfoKnobName::GetDirtyFrame(tDrawRect& rect) const
{
    if (!IsDirty())
        return false;
    rect = Covered();
    return true;
}

bool CChanInfoKnobName::Intersects(const tDrawRect& rect) const
{
    return !IntersectRects(Covered(), rect).IsEmpty();
}

// Called with lock_ held. Each fit starts again from the cached font's size, so a short name after
// a long one gets its full size back.
void CChanInfoKnobName::FitText(CQDGraphicsContext& gc)
{
    yAdjust_ = 0;
    gc.SaveState();
    float size = std::fabs(GetFontCache()->GetFont(slot_).GetPixelSize());
    font_.SetPixelSize(size);
    font_.ResetHandle();
    gc.SelectFont(font_);
    shown_ = Utf8Prefix(name_, kLongest);
    const size_t n = Utf8Length(shown_);
    leadingAt_ = n > 0 && shown_[0] == '@';
    const tDrawRect f = GetFrame();
    // Draw starts the text 3 left of the frame, or 2 left with a leading "@". The extra 8 or 7
    // makes up for that, so either way the text may end up to 5 past the frame's right edge.
    const tDrawRect fit{0, 0, f.width + (leadingAt_ ? 7.0f : 8.0f), f.height};
    // A pixel at a time; at 1 pixel eight characters always fit.
    while (gc.FitTextLength(shown_, fit) != n && size > 1) {
        size = std::fabs(size - 1);
        font_.SetPixelSize(size);
        font_.ResetHandle();
        gc.SelectFont(font_);
        // Set, not added up: going from 14 to 12 pixels still lowers the text by 1.
        yAdjust_ = 1.0f;
    }
    needsFit_ = false;
    gc.RestoreState();
}

void CChanInfoKnobName::Draw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    if (!IsShown())
        return;
    const tDrawRect f = GetFrame();
    gc.SaveState();
    if (ChanInfo::IsOled(variant_))
        gc.SetAntialias(false);
    if (!noBackground) {
        gc.SetFillColor(ChanInfo::kBlack);
        gc.FillRect({f.x, f.y - f.height, f.width, f.height});
    }
    tDrawPoint at{f.x - 3, f.y - f.height};
    {
        KyScopedLock held(lock_);
        CQDFontCache& fonts = *GetFontCache();
        gc.SetWrapMode(fonts.GetWrapMode(slot_));
        gc.SetTextAlign(fonts.GetAlignment(slot_));
        gc.SetTextEffect(outline ? CQDGraphicsContext::kEffectOutline : CQDGraphicsContext::kEffectNone);
        gc.SetTextEffectWidth(outline ? 2.0f : 0.0f);
        // Must come before the position is adjusted, since the fit sets both yAdjust_ and
        // leadingAt_.
        if (needsFit_)
            FitText(gc);
        at.y += yAdjust_;
        if (leadingAt_)
            at.x += 1;
        gc.SelectFont(font_);
        gc.DrawTextAt(shown_, at);
    }
    SetDirty(false);
    gc.RestoreState();
}
