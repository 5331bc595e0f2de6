/*
 * Turns a press and its release into calls of OnPress, OnRelease and the owner's OnButton; a
 * toggle flips on the press, before either hook runs.
 */
#include "surfaceapp/hardware/meters/CMeterUIButton.h"

#include "surfaceapp/hardware/meters/CBatchMeterView.h"

void CMeterUIButton::Press(uint32_t)
{
    if (!IsEnabled())
        return;
    if (mode_ == kToggle) {
        toggled_ = !toggled_;
        SetBackgroundColor(toggled_ ? kNormalBackground : kToggledOffBackground);
        if (toggled_)
            OnPress();
        else
            OnRelease();
    } else {
        OnPress();
    }
    owner_.OnButton(int32_t(GetID()));
}

void CMeterUIButton::Release(uint32_t)
{
    // A toggle just switched on skips this, so it stays pressed.
    if (toggled_ || !IsEnabled())
        return;
    SetBackgroundColor(kNormalBackground);
    OnRelease();
}
