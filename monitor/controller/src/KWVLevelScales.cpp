/*
 * Converts between knob position (0 to 1), decibels (-109 to 0) and linear gain, and writes a knob
 * level as text. The two gain functions use different factors: 20 times 5.45 is the full 109 dB,
 * 20 times 5.4625 slightly more, so a trip from gain to knob and back is not exact.
 */
#include "monitor/controller/KWVLevelScales.h"

#include <cmath>

namespace {

constexpr float kKnobRange = 109.0F;
constexpr float kToGain = 5.4625F;
constexpr float kToKnob = 5.45F;

}  // namespace

float KWVKnobDecibels(float position)
{
    return kKnobRange * position - kKnobRange;
}

float KWVKnobPosition(float decibels)
{
    return (decibels + kKnobRange) / kKnobRange;
}

float KWVKnobToGain(float position)
{
    // The formula would give 10 to the power -5.4625 here, so the knob's bottom is made true
    // silence.
    if (position == 0.0F)
        return 0.0F;
    return std::pow(10.0F, (position - 1.0F) * kToGain);
}

float KWVGainToKnob(float gain)
{
    if (gain <= 0.0F)
        return 0.0F;
    const float position = std::log10(gain) / kToKnob + 1.0F;
    return position < 0.0F ? 0.0F : position;
}

std::string KWVKnobLevelText(float value, int lowest)
{
    // The cast cuts toward zero: -108.75 gives -108 and -75, which still stands above a lowest of
    // -109.
    int whole = static_cast<int>(value);
    const int hundredths = static_cast<int>((value - static_cast<float>(whole)) * 100.0F);
    if (whole < lowest)
        whole = lowest;
    if (whole <= lowest)
        return "OFF     ";
    if (whole == 0 && hundredths == 0)
        return "   0.00dB";
    std::string text;
    if (whole > -100)
        text += ' ';
    if (whole >= -9 && whole <= 0)
        text += ' ';
    text += "-" + std::to_string(-whole) + ".";
    if (hundredths == 0)
        text += "0";
    return text + std::to_string(-hundredths) + "dB";
}
