// The two key tables: virtual key to Set-1, and Set-1 (with or without the
// prefix) to the evdev key, read as senders pair them.
#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include "workstation/WSScanCodes.h"

namespace {

TEST(WSScanCodes, VirtualKeysGiveTheirSet1Codes)
{
    const std::pair<uint32_t, uint8_t> cases[] = {
        {0x13, 0x45}, {0x2C, 0x37}, {0x41, 0x1E}, {0x5A, 0x2C}, {0x30, 0x0B},      {0x31, 0x02}, {0x09, 0x0F},
        {0x10, 0x2A}, {0xA1, 0x36}, {0xA3, 0x1D}, {0x90, 0x45}, {0x14, 0x3A},      {0x7B, 0x58}, {0x87, 0x76},
        {0x25, 0x4B}, {0xDE, 0x28}, {0x00, 0x00}, {0xFF, 0x00}, {0x1000041, 0x00},
    };
    for (const auto& [virtualKey, scanCode] : cases) {
        SCOPED_TRACE(virtualKey);
        EXPECT_EQ(ToScanCode(virtualKey), scanCode);
    }
}

TEST(WSScanCodes, Set1CodesGiveTheirKeysAsSendersPairThem)
{
    struct tCase {
        uint8_t scanCode;
        bool extended;
        uint16_t key;
    };
    const tCase cases[] = {
        {0x45, true, KEY_NUMLOCK},
        {0x45, false, KEY_PAUSE},
        {0x37, true, KEY_SYSRQ},
        {0x37, false, KEY_KPASTERISK},
        {0x1E, false, KEY_A},
        {0x1D, true, KEY_RIGHTCTRL},
        {0x1D, false, KEY_LEFTCTRL},
        {0x4B, true, KEY_LEFT},
        {0x4B, false, KEY_KP4},
        {0x1C, true, KEY_KPENTER},
        {0x58, false, KEY_F12},
        {0x76, false, KEY_F24},
        {0x5B, true, KEY_LEFTMETA},
        {0x01, false, KEY_ESC},
        {0x00, false, 0},
        {0x54, false, 0},
        {0x7F, false, 0},
        {0x1E, true, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.scanCode) << (c.extended ? " E0" : ""));
        EXPECT_EQ(Set1ToEvdevKey(c.scanCode, c.extended), c.key);
    }
}

TEST(WSScanCodes, EveryVirtualKeyWithACodeReachesAKey)
{
    // Senders mark these as extended; the rest go without the prefix.
    const uint32_t extended[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2C,
                                 0x2D, 0x2E, 0x5B, 0x5C, 0x5D, 0x6F, 0x90, 0xA3, 0xA5};
    for (uint32_t virtualKey = 0; virtualKey < 256; ++virtualKey) {
        const uint8_t scanCode = ToScanCode(virtualKey);
        if (scanCode == 0)
            continue;
        const bool isExtended = std::find(std::begin(extended), std::end(extended), virtualKey) != std::end(extended);
        SCOPED_TRACE(virtualKey);
        EXPECT_NE(Set1ToEvdevKey(scanCode, isExtended), 0);
    }
}

}  // namespace
