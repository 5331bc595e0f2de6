// CKnobCellSubviewIndicatorLED: the lamp of a knob cell on the control
// unit's screen: its owner, the kit's four colours and value word it is
// made with, and the colour it shows when lit, a disc in its frame on black.
#pragma once

#include <array>
#include <atomic>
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

    // The colour of the lit lamp; marks it changed. Any thread.
    void SetColor(uint32_t argb);
    uint32_t GetLitColor() const { return litColour_.load(std::memory_order_acquire); }
    // Lit or dark; marks it changed. Any thread.
    void SetLit(bool lit);
    bool IsLit() const { return lit_.load(std::memory_order_acquire); }

    // Black over the frame, and when lit the disc inscribed in it in the
    // lit colour; clears the changed mark.
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    std::array<uint32_t, 4> colors_ = kStartColors;
    uint32_t value_ = 0;
    std::atomic<uint32_t> litColour_{0};
    std::atomic<bool> lit_{false};
};
