// The fader law and the v-pot step codes behind the bridge's shared value tables.
#pragma once

#include <cstdint>
#include <string>

struct HuiFaderEntry {
    float db;
    std::string shortText;
    std::string mediumText;
    std::string longText;
};

constexpr int32_t kHuiFaderEntries = 512;
constexpr int32_t kHuiKnobCodes = 65;

// The level of HUI fader position 0 to 511 (entry 0 is minus infinity);
// positions outside give the nearest end.
HuiFaderEntry HuiFaderLaw(int32_t position);

// The v-pot code of a relative movement index - 32 (index 0 to 64; 0 outside).
uint8_t HuiKnobStepCode(int32_t index);
