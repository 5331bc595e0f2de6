// CKnobCellSubviewIndicatorLED: the lamp of a knob cell on the control
// unit's screen as the kit makes it: its owner, its four colours and its
// value word; the screens that show knob cells draw it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CKnobCellSubviewIndicatorLED : public CQV2ViewlessBase {
public:
    // The kit's two greys, then black twice: the lamp's colours at the
    // start.
    static constexpr uint32_t kLightGrey = 0xFF666666u;
    static constexpr uint32_t kMidGrey = 0xFF333333u;
    static constexpr std::array<uint32_t, 4> kStartColors{kLightGrey, kMidGrey, 0xFF000000u, 0xFF000000u};

    explicit CKnobCellSubviewIndicatorLED(CQDView* owner) : CQV2ViewlessBase(owner) {}

    // Colour index (0 to 3); 0 for an index outside.
    uint32_t GetColor(size_t index) const { return index < colors_.size() ? colors_[index] : 0; }
    uint32_t GetValue() const { return value_; }

private:
    std::array<uint32_t, 4> colors_ = kStartColors;
    uint32_t value_ = 0;
};
