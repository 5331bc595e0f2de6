#include "surfaceapp/units/base/CFaderUnitStripPage.h"

CFaderUnitStripPage::CFaderUnitStripPage(int index) : index_(index)
{
    Refresh();
}

void CFaderUnitStripPage::Refresh()
{
    const bool odd = index_ % 2 != 0;
    frame_.x = 210.0f * static_cast<float>(index_ / 2) + (odd ? 62.0f : 0.0f);
    frame_.y = odd ? 3.0f : 70.0f;
    frame_.width = kWidth;
    frame_.height = kHeight;
    needsRedraw_ = true;
}
