// The key tables of injection: virtual-key code to Set-1 scan code, and
// Set-1 scan code (with or without the 0xE0 prefix) to the evdev key code.
#pragma once

#include <cstdint>

// The Set-1 make code of a virtual key (US layout; the prefix comes from
// the sender's extended flag); 0 for a key without one. Pause (0x13) gives
// 0x45 and Print Screen (0x2C) 0x37, as senders pair them with the flag.
uint8_t ToScanCode(uint32_t virtualKey);

// The evdev KEY_* code of a scan code as senders make them: 0x45 is Num Lock
// with the prefix and Pause without it, 0x37 Print Screen with it and the
// keypad's * without it; 0 for a code no key has.
uint16_t Set1ToEvdevKey(uint8_t scanCode, bool extended);
