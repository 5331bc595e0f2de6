// KeyboardDevice: where the key injector sends its 8-byte key requests (a
// Set-1 scan code and the driver flags), and where it reads the lock keys'
// toggle states; uinput, XTest or a test's recording device stand behind it.
#pragma once

#include <array>
#include <cstdint>

// One key request: byte 0 the scan code, byte 1 the driver flags (bit 0 the
// 0xE0 prefix, bit 7 a break code), bytes 2 to 7 zero.
struct WSKeyRequest {
    static constexpr uint8_t kExtended = 0x01;
    static constexpr uint8_t kBreak = 0x80;

    std::array<uint8_t, 8> bytes{};

    static WSKeyRequest Make(uint8_t scanCode, uint8_t driverFlags)
    {
        WSKeyRequest request;
        request.bytes[0] = scanCode;
        request.bytes[1] = driverFlags;
        return request;
    }
    uint8_t ScanCode() const { return bytes[0]; }
    uint8_t Flags() const { return bytes[1]; }
    bool Extended() const { return (bytes[1] & kExtended) != 0; }
    bool Break() const { return (bytes[1] & kBreak) != 0; }
};

// The lock keys by their virtual-key codes.
inline constexpr uint32_t kVirtualCapsLock = 0x14;
inline constexpr uint32_t kVirtualNumLock = 0x90;
inline constexpr uint32_t kVirtualScrollLock = 0x91;

class KeyboardDevice {
public:
    virtual ~KeyboardDevice() = default;
    // Puts the key into the system's input as a make or break code; a code
    // the device has no key for is dropped.
    virtual void Send(const WSKeyRequest& request) = 0;
    // The toggle state of a lock key (kVirtualCapsLock, kVirtualNumLock,
    // kVirtualScrollLock); false when the device cannot tell.
    virtual bool ToggleState(uint32_t virtualKey, bool& on) = 0;
};
