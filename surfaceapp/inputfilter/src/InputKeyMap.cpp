#include "InputKeyMap.h"

namespace InputFilter {

namespace {

struct tKeySymRow {
    uint32_t keysym;
    uint16_t code;
    bool extended;
};

// Keysyms of the X protocol's keysym table, by value.
constexpr tKeySymRow kKeys[] = {
    {0x0020, 0x20, false},  // space
    {0x0027, 0xDE, false},  // apostrophe
    {0x002c, 0xBC, false},  // comma
    {0x002d, 0xBD, false},  // minus
    {0x002e, 0xBE, false},  // period
    {0x002f, 0xBF, false},  // slash
    {0x003b, 0xBA, false},  // semicolon
    {0x003d, 0xBB, false},  // equal
    {0x005b, 0xDB, false},  // bracketleft
    {0x005c, 0xDC, false},  // backslash
    {0x005d, 0xDD, false},  // bracketright
    {0x0060, 0xC0, false},  // grave
    {0xff08, 0x08, false},  // BackSpace
    {0xff09, 0x09, false},  // Tab
    {0xff0d, 0x0D, false},  // Return
    {0xff13, 0x13, false},  // Pause
    {0xff14, kVkScrollLock, false},
    {0xff1b, 0x1B, false},  // Escape
    {0xff50, 0x24, true},   // Home
    {0xff51, 0x25, true},   // Left
    {0xff52, 0x26, true},   // Up
    {0xff53, 0x27, true},   // Right
    {0xff54, 0x28, true},   // Down
    {0xff55, 0x21, true},   // Prior
    {0xff56, 0x22, true},   // Next
    {0xff57, 0x23, true},   // End
    {0xff61, 0x2C, true},   // Print
    {0xff63, 0x2D, true},   // Insert
    {0xff67, 0x5D, true},   // Menu
    {0xff7f, kVkNumLock, true},
    {0xff8d, 0x0D, true},   // KP_Enter
    {0xff95, 0x24, false},  // KP_Home
    {0xff96, 0x25, false},  // KP_Left
    {0xff97, 0x26, false},  // KP_Up
    {0xff98, 0x27, false},  // KP_Right
    {0xff99, 0x28, false},  // KP_Down
    {0xff9a, 0x21, false},  // KP_Prior
    {0xff9b, 0x22, false},  // KP_Next
    {0xff9c, 0x23, false},  // KP_End
    {0xff9d, 0x0C, false},  // KP_Begin
    {0xff9e, 0x2D, false},  // KP_Insert
    {0xff9f, 0x2E, false},  // KP_Delete
    {0xffaa, 0x6A, false},  // KP_Multiply
    {0xffab, 0x6B, false},  // KP_Add
    {0xffad, 0x6D, false},  // KP_Subtract
    {0xffae, 0x6E, false},  // KP_Decimal
    {0xffaf, 0x6F, true},   // KP_Divide
    {0xffe1, kVkLeftShift, false},
    {0xffe2, kVkRightShift, true},
    {0xffe3, kVkLeftControl, false},
    {0xffe4, kVkRightControl, true},
    {0xffe5, kVkCapsLock, false},
    {0xffe9, kVkLeftAlt, false},
    {0xffea, kVkRightAlt, true},
    {0xfe03, kVkRightAlt, true},  // ISO_Level3_Shift, the right Alt of many layouts
    {0xffeb, kVkLeftWindows, true},
    {0xffec, 0x5C, true},  // Super_R
    {0xffff, 0x2E, true},  // Delete
};

}  // namespace

std::optional<tVirtualKey> VirtualKeyOfKeySym(uint32_t keysym)
{
    if (keysym >= 'a' && keysym <= 'z')
        return tVirtualKey{static_cast<uint16_t>(keysym - 'a' + 0x41), false};
    if (keysym >= '0' && keysym <= '9')
        return tVirtualKey{static_cast<uint16_t>(keysym), false};
    if (keysym >= 0xffb0 && keysym <= 0xffb9)  // KP_0 .. KP_9
        return tVirtualKey{static_cast<uint16_t>(keysym - 0xffb0 + 0x60), false};
    if (keysym >= 0xffbe && keysym <= 0xffd5)  // F1 .. F24
        return tVirtualKey{static_cast<uint16_t>(keysym - 0xffbe + 0x70), false};
    for (const tKeySymRow& row : kKeys)
        if (row.keysym == keysym)
            return tVirtualKey{row.code, row.extended};
    return std::nullopt;
}

}  // namespace InputFilter
