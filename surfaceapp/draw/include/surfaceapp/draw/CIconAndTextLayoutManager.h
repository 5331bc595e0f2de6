// CIconAndTextLayoutManager: places an icon sub-view and a text sub-view
// side by side across a button: text only, icon only, or the icon at the
// left inset and the text in the rest.
#pragma once

#include <cstdint>

#include "surfaceapp/draw/CQDRect.h"

class CQV2ViewlessIconSubview;
class CQV2ViewlessTextDisplay;

class CIconAndTextLayoutManager {
public:
    enum Mode : uint32_t { kTextOnly = 0, kIconOnly = 1, kIconAndText = 2 };

    virtual ~CIconAndTextLayoutManager() = default;

    void SetArea(const tDrawRect& area) { area_ = area; }
    tDrawRect GetArea() const { return area_; }
    // Neither is owned; the text's frame as given is where every layout
    // starts.
    void SetIcon(CQV2ViewlessIconSubview* icon);
    void SetTextView(CQV2ViewlessTextDisplay* text);
    void SetMode(uint32_t mode);
    void Relayout() { Layout(); }
    void SetIconWidthLimits(float minimum, float maximum);
    void SetLeftInset(float inset) { leftInset_ = inset; }
    void SetRightInset(float inset) { rightInset_ = inset; }
    // Moves and sizes both across (nothing unless both are set); their y
    // and height stay.
    void Layout();

private:
    CQV2ViewlessIconSubview* icon_ = nullptr;
    CQV2ViewlessTextDisplay* text_ = nullptr;
    tDrawRect area_;
    tDrawRect iconFrame_;
    tDrawRect textFrame_;
    uint32_t mode_ = kTextOnly;
    tDrawRect textRect_;
    float leftInset_ = 0;
    float rightInset_ = 0;
    float minimumIconWidth_ = 0;
    float maximumIconWidth_ = 0;
};
