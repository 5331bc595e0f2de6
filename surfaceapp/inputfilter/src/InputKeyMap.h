// The virtual-key code (and extended-key bit) a workstation receives for a
// key of the local keyboard, named by its X keysym (the unshifted symbol of
// the key). Keys without a code here are not sent anywhere but the desktop.
#pragma once

#include <cstdint>
#include <optional>

namespace InputFilter {

struct tVirtualKey {
    uint16_t code = 0;
    bool extended = false;
    bool operator==(const tVirtualKey&) const = default;
};

// Virtual-key codes the filter itself acts on.
inline constexpr uint16_t kVkHotKey = 0xDC;  // the backslash key
inline constexpr uint16_t kVkLeftShift = 0xA0;
inline constexpr uint16_t kVkRightShift = 0xA1;
inline constexpr uint16_t kVkLeftControl = 0xA2;
inline constexpr uint16_t kVkRightControl = 0xA3;
inline constexpr uint16_t kVkLeftAlt = 0xA4;
inline constexpr uint16_t kVkRightAlt = 0xA5;
inline constexpr uint16_t kVkLeftWindows = 0x5B;
inline constexpr uint16_t kVkCapsLock = 0x14;
inline constexpr uint16_t kVkNumLock = 0x90;
inline constexpr uint16_t kVkScrollLock = 0x91;

std::optional<tVirtualKey> VirtualKeyOfKeySym(uint32_t keysym);

}  // namespace InputFilter
