// SoftKeyLook: the one look rule of a soft key on every screen: its fill by
// pressed and lit state, whether icons go dark on it, and the text colour
// against it.
#pragma once

#include <cstdint>

namespace SoftKeyLook {

// What a key without content or a disabled key is filled with.
constexpr uint32_t kEmptyColour = 0xFF2B2633u;
// Laid over a lit key or one without content.
constexpr uint32_t kShade = 0x7200003Fu;
// Dimmed text keeps this share of its brightness.
constexpr float kDimmedText = 0.6f;
// Fills at least this bright (the mean of the three channels, 0 to 1) take
// dark icons and dark text.
constexpr float kBrightFill = 0.65f;

// The key colour times 1.0, times 0.6 when pressed or lit, times 0.3 when
// both; always opaque.
uint32_t Fill(uint32_t argb, bool pressed, bool lit);
// The mean of the colour's three channels, 0 to 1.
float Brightness(uint32_t argb);
bool IsBright(uint32_t argb);
// Dark text on a bright fill, white otherwise; dimmed to 60 % when asked.
uint32_t TextColour(uint32_t fill, bool dimmed);
// Each channel times factor (0 to 1), alpha 255.
uint32_t Scaled(uint32_t argb, float factor);

}  // namespace SoftKeyLook
