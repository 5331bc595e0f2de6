// PeerBurst: the positions a test peer sets or requests in a row, FIRST,
// FIRST + 1, ... one every GAPUS microseconds, with the monotonic time of
// each call in the result, so that another process can time their arrival
// by the same clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/peerlines/PeerCommands.h"

namespace RazevPeer {

struct PeerBurst {
    int64_t first = 0;
    int64_t count = 0;
    int64_t gapMicroseconds = 0;
};

// Reads FIRST COUNT GAPUS from words[from] on: positions of 16 bits, at
// most 100000 of them, gaps up to a second; false, with an "error" in
// result, for anything else.
bool ParseBurst(const PeerWords& words, size_t from, PeerBurst& burst, JsonLine& result);

// Calls move with each position at its time and adds "status" (the first
// status that was not 0, else 0) and "sent" (the time of each call) to
// result.
void RunBurst(const PeerBurst& burst, const std::function<int32_t(uint16_t)>& move, JsonLine& result);

}  // namespace RazevPeer
