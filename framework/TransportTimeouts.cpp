#include "framework/TransportTimeouts.h"

#include <sys/resource.h>

#include <atomic>
#include <charconv>
#include <string>
#include <utility>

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

constexpr uint32_t kDefaultConnectionLimit = 4096;
std::atomic<uint32_t> g_connectionLimit{0};  // 0: the default
std::atomic<uint32_t> g_idleTimeout{0};

// A decimal number at the start of a value of the settings store; false
// when the value is missing or does not start with one.
bool ReadNumber(const std::string& path, uint32_t& value, bool& present)
{
    const std::string text = CKyRegistry::GetString(path, "", false);
    if (text.empty())
        return false;
    present = true;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && next != text.data();
}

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

uint32_t SetThreadTimeoutOverride(uint32_t index, uint32_t milliseconds)
{
    if (index >= kTimeoutCount)
        return 0;
    return std::exchange(t_override[index], milliseconds);
}

uint32_t SetThreadTimeout(uint32_t index, uint32_t milliseconds)
{
    if (TimeoutsLocked())
        return GetThreadTimeoutOverride(index);
    return SetThreadTimeoutOverride(index, milliseconds);
}

uint32_t GetThreadTimeoutOverride(uint32_t index)
{
    return index < kTimeoutCount ? t_override[index] : 0;
}

uint32_t GetConnectionLimit()
{
    const uint32_t set = g_connectionLimit.load(std::memory_order_relaxed);
    if (set != 0)
        return set;
    rlimit descriptors{};
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur != RLIM_INFINITY &&
        descriptors.rlim_cur / 4 * 3 < kDefaultConnectionLimit)
        return descriptors.rlim_cur < 4 ? 1u : static_cast<uint32_t>(descriptors.rlim_cur / 4 * 3);
    return kDefaultConnectionLimit;
}

void SetConnectionLimit(uint32_t links)
{
    g_connectionLimit.store(links);
}

uint32_t GetIdleTimeout()
{
    return g_idleTimeout.load(std::memory_order_relaxed);
}

void SetIdleTimeout(uint32_t milliseconds)
{
    g_idleTimeout.store(milliseconds);
}

bool ReadTimeoutSettings()
{
    bool anyPresent = false;
    for (uint32_t index = 0; index < kTimeoutCount; ++index) {
        uint32_t milliseconds = 0;
        if (ReadNumber(std::string("Razev/timeouts/") + kSettings[index].valueName, milliseconds, anyPresent) &&
            milliseconds != 0)
            SetTimeout(index, milliseconds);
    }
    if (anyPresent)
        LockTimeouts();
    bool limitPresent = false;
    uint32_t value = 0;
    if (ReadNumber("Razev/limits/connections", value, limitPresent))
        SetConnectionLimit(value);
    if (ReadNumber("Razev/timeouts/idle", value, limitPresent))
        SetIdleTimeout(value);
    return anyPresent;
}

}  // namespace KyDOF
