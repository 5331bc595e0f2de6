// ChanInfoStyle: the look the channel-information items share: the display
// variants, the item colour of each and the black they paint on, and the
// font slots of the cache they take their texts from.
#pragma once

#include <cstdint>

namespace ChanInfo {

// Variant 0: the control unit's colour touch screen; 1: a mix unit's
// monochrome OLED, drawn without antialiasing.
constexpr uint16_t kTouchScreen = 0;
constexpr uint16_t kOled = 1;

constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

inline uint32_t ItemColour(uint16_t variant)
{
    return variant == kTouchScreen ? kYellow : kWhite;
}

inline bool IsOled(uint16_t variant)
{
    return variant != kTouchScreen;
}

// Font slots: track name, track number, knob name (each by variant) and
// the configuration text.
inline uint16_t TrackNameSlot(uint16_t variant)
{
    return IsOled(variant) ? 3 : 2;
}
inline uint16_t TrackNumberSlot(uint16_t variant)
{
    return IsOled(variant) ? 5 : 4;
}
inline uint16_t KnobNameSlot(uint16_t variant)
{
    return IsOled(variant) ? 7 : 6;
}
constexpr uint16_t kConfigTextSlot = 10;

}  // namespace ChanInfo
