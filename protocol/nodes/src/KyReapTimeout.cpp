/*
 * Keeps the process-wide reap timeout in milliseconds and a clock that can be shifted, both in
 * atomics, so threads may read and change them without a lock.
 */
#include "protocol/nodes/KyReapTimeout.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/CKyRegistry.h"

namespace {

std::atomic<uint32_t> g_milliseconds{KyReapTimeout::kDefaultMilliseconds};
std::atomic<int64_t> g_clockShift{0};

}  // namespace

void KyReapTimeout::ReadHeartbeatSetting()
{
    const std::string text = CKyRegistry::FindStringEntry({"Razev", "timeouts"}, "heartbeat");
    if (!text.empty() && std::strtol(text.c_str(), nullptr, 10) != 0)
        g_milliseconds.store(kMaximumMilliseconds);
}

uint32_t KyReapTimeout::Set(uint32_t milliseconds)
{
    // Returns the value in force before the call, so a caller can put it back later.
    return g_milliseconds.exchange(std::clamp(milliseconds, kMinimumMilliseconds, kMaximumMilliseconds));
}

uint32_t KyReapTimeout::GetMilliseconds()
{
    return g_milliseconds.load();
}

KyTime KyReapTimeout::Get()
{
    // Widened to 64 bits before multiplying: 5000000 ms is 5000000000 microseconds, more than 32
    // bits hold.
    return KyTime(int64_t{GetMilliseconds()} * 1000);
}

void KyReapTimeout::Reset()
{
    g_milliseconds.store(kDefaultMilliseconds);
}

KyTime KyReapTimeout::Now()
{
    KyTime now;
    KyTime::Now(now);
    now.microseconds += g_clockShift.load();
    return now;
}

void KyReapTimeout::ShiftClock(int64_t microseconds)
{
    g_clockShift.fetch_add(microseconds);
}
