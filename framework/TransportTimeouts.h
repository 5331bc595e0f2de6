// The process-wide table of the object transport's four time-outs (connect,
// send, short receive, long receive), with a per-thread override for each,
// and the reader that fills the table from the settings store.
#pragma once

#include <cstdint>

#include "platform/KyTime.h"

namespace KyDOF {

enum TimeoutIndex : uint32_t {
    kConnectTimeout = 0,
    kSendTimeout = 1,
    kShortReceiveTimeout = 2,
    kLongReceiveTimeout = 3,
    kTimeoutCount = 4,
};

// Stores milliseconds at the index (0 to 3) unless the table is locked.
void SetTimeout(uint32_t index, uint32_t milliseconds);
// Freezes the table; there is no unlock.
void LockTimeouts();
bool TimeoutsLocked();

// The time-out in milliseconds that applies to the calling thread: its own
// override when that is non-zero, else the table's value. 0 for a bad index.
uint32_t GetTimeout(uint32_t index);
// The same as the wait description handed to a socket (finite, microseconds).
KyTime GetTimeoutTime(uint32_t index);

// Sets (non-zero) or clears (0) the calling thread's override for an index.
// Nothing in the transport calls it; it exists for hosts and tests.
void SetThreadTimeoutOverride(uint32_t index, uint32_t milliseconds);

// Reads the values connect, send, shortreceive and longreceive under the
// settings key Razev\timeouts, each a decimal number of milliseconds; every
// value that is present and not 0 goes into the table, and when any value was
// present the table is locked afterwards. Returns whether any was present.
// Called once at library start, before any connection exists.
bool ReadTimeoutSettings();

}  // namespace KyDOF
