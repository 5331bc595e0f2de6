// CMeterUIButton: a button of the batched meter window, a push button or a
// toggle; either way its view hears its identifier when it is pressed.
#pragma once

#include <cstdint>
#include <string>

#include "surfaceapp/draw/CQDButton.h"

class CBatchMeterView;

class CMeterUIButton : public CQDButton {
public:
    enum Mode : int32_t { kPush = 0, kToggle = 1 };
    static constexpr uint32_t kToggledOffBackground = 0xFF0000FFu;

    CMeterUIButton(CBatchMeterView& owner, Mode mode) : owner_(owner), mode_(mode) {}

    Mode GetMode() const { return mode_; }
    bool IsToggled() const { return toggled_; }
    // The label style of "Draw White".
    void SetLabelStyle(bool on) { labelStyle_ = on; }
    bool HasLabelStyle() const { return labelStyle_; }

    // A toggle flips and takes its colour; a push button shows pressed.
    // Then the view hears the identifier. Nothing while disabled.
    void Press(uint32_t keys = 0) override;
    // Only while the toggle is off: normal again.
    void Release(uint32_t keys = 0) override;

private:
    CBatchMeterView& owner_;
    Mode mode_;
    bool toggled_ = false;
    bool labelStyle_ = false;
};
