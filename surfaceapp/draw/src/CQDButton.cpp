#include "surfaceapp/draw/CQDButton.h"

#include "surfaceapp/draw/CQDGraphicsContext.h"

CQDButton::CQDButton()
{
    // The label's font: Arial of 12 pixels.
    labelFont_.SetFace(CQDFont::kFallbackFace);
    labelFont_.SetPixelSize(12);
}

void CQDButton::CreateButton(CQDView& parent, const tDrawRect& frame, int32_t id, const std::string& label)
{
    CreateIn(parent, frame);
    id_ = id;
    label_ = label;
    created_ = true;
    SetBackgroundColor(background_);
}

void CQDButton::SetEnabled(bool enabled)
{
    const State next = enabled ? kNormal : kDisabled;
    if (state_ == next)
        return;
    state_ = next;
    Invalidate();
}

void CQDButton::SetBackgroundColor(uint32_t argb)
{
    background_ = argb;
    labelColour_ = IsBrightColor(argb) ? kDarkLabel : kLightLabel;
    Invalidate();
}

void CQDButton::Press()
{
    if (IsEnabled())
        OnPress();
}

void CQDButton::Release()
{
    if (IsEnabled())
        OnRelease();
}

void CQDButton::OnPress()
{
    state_ = kPressed;
    Invalidate();
}

void CQDButton::OnRelease()
{
    state_ = kNormal;
    Invalidate();
}

void CQDButton::OnDraw(CQDGraphicsContext& gc, const tDrawRect&)
{
    const tDrawRect bounds = GetBounds();
    gc.SetFillColor(background_);
    gc.FillRect(bounds);
    if (state_ == kPressed) {
        // A frame of the label's colour shows it held.
        gc.SetLineColor(labelColour_);
        gc.SetLineWidth(2);
        gc.DrawLine({bounds.x, bounds.y + 1}, {bounds.Right(), bounds.y + 1});
        gc.DrawLine({bounds.x, bounds.Bottom() - 1}, {bounds.Right(), bounds.Bottom() - 1});
    }
    // A disabled label is dimmed to half its alpha.
    const uint32_t text = state_ == kDisabled ? (labelColour_ & 0x00FFFFFFu) | 0x7F000000u : labelColour_;
    labelFont_.SetColor(text);
    gc.SelectFont(labelFont_);
    gc.SetTextAlign(CQDGraphicsContext::kAlignCentre);
    gc.SetTextLineAlign(CQDGraphicsContext::kAlignCentre);
    gc.SetWrapMode(CQDGraphicsContext::kNoWrap);
    gc.DrawTextInRect(label_, bounds);
}
