// The library manager's reading of the transport time-outs at library start:
// the values connect, send, shortreceive and longreceive under the settings
// key Razev\timeouts, each a decimal number of milliseconds, and how they
// are handed to the transport's time-out table.
#pragma once

#include <array>
#include <cstdint>

struct RazevTimeoutSettings {
    static constexpr std::size_t kCount = 4;
    // Value names in the order of the transport's time-out indexes 0 to 3.
    static constexpr const char* kNames[kCount] = {"connect", "send", "shortreceive", "longreceive"};

    // 0 where the value is missing, empty, 0 or not a number.
    std::array<uint32_t, kCount> milliseconds{};
    // At least one of the values is present and not empty.
    bool anyPresent = false;
};

RazevTimeoutSettings RazevReadTimeoutSettings();

// Hands every set value to setTimeout with its index, in index order; then,
// when any value was present, calls lockTimeouts once. With none present the
// table keeps its defaults and stays unlocked.
void RazevApplyTimeoutSettings(const RazevTimeoutSettings& settings,
                               void (*setTimeout)(uint32_t index, uint32_t milliseconds),
                               void (*lockTimeouts)());
