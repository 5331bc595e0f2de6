// The process-wide table of the object transport's four time-outs (connect,
// send, short receive, long receive), with a per-thread override for each,
// the limits of a server module's accepted links, and the reader that fills
// both from the settings store.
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

// Sets (non-zero) or clears (0) the calling thread's override for an index,
// locked table or not, and returns the override it replaces (0 for a bad
// index). Nothing in the transport calls it; it exists for hosts and tests.
uint32_t SetThreadTimeoutOverride(uint32_t index, uint32_t milliseconds);
// The surface application's form: the same, except that while the table is
// locked (the settings store gave time-outs) the override stays as it is.
// Returns the calling thread's previous override either way; with a pair of
// calls a caller lengthens its own remote calls for a while and restores
// them after.
uint32_t SetThreadTimeout(uint32_t index, uint32_t milliseconds);
// The calling thread's override for an index (0: none, or a bad index).
uint32_t GetThreadTimeoutOverride(uint32_t index);

// The most accepted links one server module keeps: the value set, else a
// default of 4096 held to three quarters of the process's descriptor limit.
uint32_t GetConnectionLimit();
// 0 restores the default.
void SetConnectionLimit(uint32_t links);
// Milliseconds an accepted link may stay without traffic before the server
// closes it; 0 (the default) keeps idle links: a paired client module holds
// its link for as long as the pairing lasts, however quiet.
uint32_t GetIdleTimeout();
void SetIdleTimeout(uint32_t milliseconds);

// Reads the values connect, send, shortreceive and longreceive under the
// settings key Razev\timeouts, each a decimal number of milliseconds; every
// value that is present and not 0 goes into the table, and when any value was
// present the table is locked afterwards. Returns whether any was present.
// Also reads the link limits: Razev\limits\connections (links) and
// Razev\timeouts\idle (milliseconds), each when present and a number.
// Called once at library start, before any connection exists.
bool ReadTimeoutSettings();

}  // namespace KyDOF
