/*
 * Places an icon and a text side by side, or shows just one of them, inside a given area. The
 * setters for the views and the width limits only store values; SetMode stores the mode and runs
 * Layout, which does nothing until both views are set.
 */
#include "surfaceapp/draw/CIconAndTextLayoutManager.h"

#include <algorithm>

#include "surfaceapp/draw/CQV2ViewlessIconSubview.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

namespace {

// Drawn and routed both.
void ShowIcon(CQV2ViewlessIconSubview& icon, bool shown)
{
    icon.shown = shown;
    icon.Show(shown);
}

}  // namespace

void CIconAndTextLayoutManager::SetIcon(CQV2ViewlessIconSubview* icon)
{
    icon_ = icon;
    if (icon != nullptr)
        iconFrame_ = icon->GetFrame();
}

void CIconAndTextLayoutManager::SetTextView(CQV2ViewlessTextDisplay* text)
{
    text_ = text;
    if (text != nullptr) {
        textFrame_ = text->GetFrame();
        textRect_ = textFrame_;
    }
}

void CIconAndTextLayoutManager::SetMode(uint32_t mode)
{
    mode_ = mode;
    Layout();
}

void CIconAndTextLayoutManager::SetIconWidthLimits(float minimum, float maximum)
{
    minimumIconWidth_ = minimum;
    maximumIconWidth_ = maximum;
}

void CIconAndTextLayoutManager::Layout()
{
    if (icon_ == nullptr || text_ == nullptr)
        return;
    tDrawRect text = textRect_;
    tDrawRect icon = icon_->GetFrame();
    // The minimum is applied last and wins over a smaller maximum. With limits 10 and 25, a width
    // of 40 becomes 25 and 5 becomes 10.
    const float width = std::max(minimumIconWidth_, std::min(maximumIconWidth_, icon.width));
    icon.width = width;
    float centre = 0;
    if (mode_ == kTextOnly) {
        ShowIcon(*icon_, false);
        text_->Show(true);
        text.x = 2.0f;
        text.width = area_.width - 4.0f;
    } else if (mode_ == kIconOnly) {
        ShowIcon(*icon_, true);
        text_->Show(false);
        icon.x = area_.width * 0.5f - width * 0.5f;
        centre = area_.width * 0.5f;
    } else {
        icon.x = leftInset_;
        centre = icon.x + width * 0.5f;
        // The gap depends on the icon: width 16 puts the text at 22, width 24 at 27.
        text.x = width < 20 ? width + 6.0f : width + 3.0f;
        text.width = area_.width - (text.x + rightInset_);
        ShowIcon(*icon_, true);
        text_->Show(true);
    }
    text_->SetFrame(text);
    icon_->SetFrame(icon);
    // The icon is drawn around its centre point, so moving the frame alone would leave the picture
    // behind.
    icon_->centre.x = centre;
    textFrame_ = text;
    iconFrame_ = icon;
}
