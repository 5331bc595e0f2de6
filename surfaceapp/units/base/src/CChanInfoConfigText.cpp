/*
 * Shows one short text on black in the style of the shared config-text font slot. SetText stores
 * the text under the lock and marks the item dirty; Draw takes the style from the font cache,
 * locks again to draw the text, and clears the mark.
 */
#include "surfaceapp/units/base/src/CChanInfoConfigText.h"

#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/units/base/src/ChanInfoStyle.h"

CChanInfoConfigText::CChanInfoConfigText(CQDView* owner, uint16_t variant) : CQV2ViewlessBase(owner), variant_(variant)
{
    SetBottomAnchored(true);
}

void CChanInfoConfigText::SetText(const std::string& text)
{
    {
        KyScopedLock held(lock_);
        text_ = text;
    }
    SetDirty(true);
}

std::string CChanInfoConfigText::GetText()
{
    KyScopedLock held(lock_);
    return text_;
}

void CChanInfoConfigText::SetVisible(bool visible)
{
    Show(visible);
    SetDirty(true);
}

void CChanInfoConfigText::Draw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    if (!IsShown())
        return;
    const tDrawRect f = GetFrame();
    gc.SaveState();
    if (ChanInfo::IsOled(variant_))
        gc.SetAntialias(false);
    // The frame's y is its bottom edge: y 40 and height 12 clip to 28 to 40. The box begins 2
    // higher and shifts with the text offset, and the clip cuts whatever then lies outside the
    // frame.
    gc.SetClip({f.x, f.y - f.height, f.width, f.height});
    const tDrawRect box{f.x, f.y - f.height - 2 + GetTextOffset(), f.width, f.height + 2};
    gc.SetFillColor(ChanInfo::kBlack);
    gc.FillRect(box);
    CQDFontCache& fonts = *GetFontCache();
    gc.SelectFont(fonts.GetFont(ChanInfo::kConfigTextSlot));
    gc.SetTextEffect(CQDGraphicsContext::kEffectNone);
    gc.SetTextEffectWidth(0);
    gc.SetWrapMode(fonts.GetWrapMode(ChanInfo::kConfigTextSlot));
    gc.SetTextAlign(fonts.GetAlignment(ChanInfo::kConfigTextSlot));
    {
        KyScopedLock held(lock_);
        gc.DrawTextInRect(text_, box);
    }
    SetDirty(false);
    gc.RestoreState();
}
