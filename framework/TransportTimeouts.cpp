#include "framework/TransportTimeouts.h"

#include <atomic>
#include <charconv>
#include <string>

#include "platform/CKyRegistry.h"

namespace KyDOF {
namespace {

struct TimeoutSetting {
    const char* valueName;
    uint32_t defaultMilliseconds;
};

// Index order of the table; the settings reader walks it in this order.
constexpr TimeoutSetting kSettings[kTimeoutCount] = {
    {"connect", 1000},
    {"send", 10000},
    {"shortreceive", 10000},
    {"longreceive", 30000},
};

// Written at library start only; read without a lock by every connection.
std::atomic<uint32_t> g_table[kTimeoutCount] = {
    kSettings[0].defaultMilliseconds,
    kSettings[1].defaultMilliseconds,
    kSettings[2].defaultMilliseconds,
    kSettings[3].defaultMilliseconds,
};
std::atomic<bool> g_locked{false};

thread_local uint32_t t_override[kTimeoutCount] = {0, 0, 0, 0};

}  // namespace

void SetTimeout(uint32_t index, uint32_t milliseconds)
{
    if (index >= kTimeoutCount || g_locked.load())
        return;
    g_table[index].store(milliseconds);
}

void LockTimeouts()
{
    g_locked.store(true);
}

bool TimeoutsLocked()
{
    return g_locked.load();
}

uint32_t GetTimeout(uint32_t index)
{
    if (index >= kTimeoutCount)
        return 0;
    if (t_override[index] != 0)
        return t_override[index];
    return g_table[index].load(std::memory_order_relaxed);
}

KyTime GetTimeoutTime(uint32_t index)
{
    return KyTime(static_cast<int64_t>(GetTimeout(index)) * 1000);
}

void SetThreadTimeoutOverride(uint32_t index, uint32_t milliseconds)
{
    if (index < kTimeoutCount)
        t_override[index] = milliseconds;
}

bool ReadTimeoutSettings()
{
    bool anyPresent = false;
    for (uint32_t index = 0; index < kTimeoutCount; ++index) {
        const std::string text =
            CKyRegistry::GetString(std::string("Razev/timeouts/") + kSettings[index].valueName, "", false);
        if (text.empty())
            continue;
        anyPresent = true;
        uint32_t milliseconds = 0;
        const char* end = text.data() + text.size();
        const auto [next, error] = std::from_chars(text.data(), end, milliseconds);
        if (error == std::errc() && next != text.data() && milliseconds != 0)
            SetTimeout(index, milliseconds);
    }
    if (anyPresent)
        LockTimeouts();
    return anyPresent;
}

}  // namespace KyDOF
