// KyReapTimeout: the reaping time-out that every application node of the
// process shares: a peer silent for this long is dropped. One atomic value,
// so a reaping pass sees either the old or the new time-out.
#pragma once

#include <cstdint>

#include "platform/KyTime.h"

class KyReapTimeout {
public:
    static constexpr uint32_t kDefaultMilliseconds = 20000;
    static constexpr uint32_t kMinimumMilliseconds = 20000;
    static constexpr uint32_t kMaximumMilliseconds = 20000000;

    // Node construction: the value "heartbeat" under Razev\timeouts, when
    // present and not 0, makes the time-out the maximum.
    static void ReadHeartbeatSetting();
    // Node command 5: stores the value clamped to the minimum ... maximum
    // and returns the milliseconds in force before.
    static uint32_t Set(uint32_t milliseconds);
    static uint32_t GetMilliseconds();
    // The same span as a time value (never forever).
    static KyTime Get();
    // Back to the default (tests).
    static void Reset();

    // The clock of the peer time stamps that reaping compares: the monotonic
    // clock plus a shift that only tests set (so a test reaps without
    // waiting 20 s).
    static KyTime Now();
    static void ShiftClock(int64_t microseconds);
};
