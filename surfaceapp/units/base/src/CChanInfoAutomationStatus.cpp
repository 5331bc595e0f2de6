/*
 * Draws the automation letters in two fixed columns, over what the base text display draws first.
 * The owner writes the atomic status and outline and marks the item dirty; the next Draw reads
 * each of them once and clears the mark. The variant picks the font, the colour and the letter
 * spacing.
 */
#include "surfaceapp/units/base/src/CChanInfoAutomationStatus.h"

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/units/base/src/ChanInfoStyle.h"

CChanInfoAutomationStatus::CChanInfoAutomationStatus(CQDView* owner, uint16_t variant)
    : CQV2ViewlessTextDisplay(owner), variant_(variant)
{
    if (ChanInfo::IsOled(variant))
        SetFont("Helvetica", 20);
    else
        SetFont("Arial Bold", 16);
    SetTextColor(ChanInfo::ItemColour(variant));
    transparent = true;
    SetBottomAnchored(true);
}

float CChanInfoAutomationStatus::WriteLetterStep() const
{
    return ChanInfo::IsOled(variant_) ? 9.0f : 7.0f;
}

void CChanInfoAutomationStatus::Draw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    // A hidden item returns here with its dirty mark still set.
    if (!IsShown())
        return;
    CQV2ViewlessTextDisplay::Draw(gc, clip);
    gc.SaveState();
    if (ChanInfo::IsOled(variant_))
        gc.SetAntialias(false);
    gc.SetClip(GetFrameCopy());
    tDrawPoint at = GetTextOrigin();
    if (leftTrim)
        at.x -= 3;
    {
        KyScopedLock held(lock_);
        float pixels = 0;
        gc.SelectFont(ChosenFont(pixels));
    }
    const bool outlined = outline.load();
    gc.SetTextEffect(outlined ? CQDGraphicsContext::kEffectOutline : CQDGraphicsContext::kEffectNone);
    gc.SetTextEffectWidth(outlined ? 2.0f : 0.0f);
    // Read once, so both tests below see the same state. A lone "w" still moves by the step: on an
    // OLED it stands 9 right of the origin with or without the "r".
    const uint16_t shown = status.load();
    if (shown == kRead || shown == kReadWrite)
        gc.DrawTextAt("r", at);
    if (shown == kWrite || shown == kReadWrite) {
        at.x += WriteLetterStep();
        gc.DrawTextAt("w", at);
    }
    SetDirty(false);
    gc.RestoreState();
}
