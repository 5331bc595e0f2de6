// The monitor controller's level scales: knob positions and decibels, the
// tapers between knob positions and the driver's gains, and the knobs'
// level texts.
#pragma once

#include <string>

// The lowest knob level, shown as "OFF".
constexpr int kKWVKnobLowestDecibels = -109;

// Knob position 0.0..1.0 and knob decibels -109..0.
float KWVKnobDecibels(float position);
float KWVKnobPosition(float decibels);
// The surface's knob to the driver's gain: 10^((x - 1) * 5.4625), 0 at 0.
float KWVKnobToGain(float position);
// The driver's gain to the knob: log10(gain) / 5.45 + 1, never below 0.
float KWVGainToKnob(float gain);
// The text of knob level value (decibels) with the knob's lowest value:
// "OFF     ", "   0.00dB", "  -0.25dB", " -10.00dB", "-108.75dB".
std::string KWVKnobLevelText(float value, int lowest = kKWVKnobLowestDecibels);
