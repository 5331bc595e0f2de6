// CKWVLevelSliderModel: what a level slider of the property pages does,
// without its window: positions in steps of attenuation, the gain each
// stands for, and the text its label shows.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

class CKWVLevelSliderModel {
public:
    // Positions minimum..(int)(maxDecibels / step + 0.5); a step of 0 is 1.
    // The pages use (0, 109, 0.25, true): positions 0 to 436.
    void Setup(int32_t minimum, float maxDecibels, float step, bool hasLabel, bool offAllowed);
    // Shows a gain: moves to its nearest step and sets the text.
    void SetLevel(float gain);
    // The gain of the position now, setting the text to match.
    float GetLevel();
    // The user moved the slider (kept within its range).
    void SetPosition(int32_t position);

    int32_t Position() const { return position_; }
    int32_t Maximum() const { return maximum_; }
    // The label's text; empty without a label.
    const std::string& Text() const { return text_; }

private:
    int32_t minimum_ = 0;
    int32_t maximum_ = 1;
    float step_ = 1.0F;
    bool hasLabel_ = false;
    bool offAllowed_ = false;
    // None at first, so that a first level of 0.0 is shown too.
    float lastLevel_ = std::numeric_limits<float>::quiet_NaN();
    int32_t position_ = 0;
    std::string text_;
};
