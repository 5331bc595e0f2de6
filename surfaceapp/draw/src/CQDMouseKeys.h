// ConvertMouseKeys: the keys word of the kit's mouse hooks (bit 0 Shift,
// bit 1 Control, bit 2 either Alt key, bit 3 either Super key) from a mouse
// message's flags and the state of the keys.
#pragma once

#include <cstdint>

// The flags of a mouse message that carry keys; the button flags are not
// passed on.
constexpr uint32_t kMouseFlagShift = 0x4;
constexpr uint32_t kMouseFlagControl = 0x8;

struct tModifierKeys {
    bool leftAlt = false;
    bool rightAlt = false;
    bool leftSuper = false;
    bool rightSuper = false;
};

uint32_t ConvertMouseKeys(uint32_t messageFlags, const tModifierKeys& keys);
