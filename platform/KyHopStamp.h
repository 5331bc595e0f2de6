// KyHopStamp: the points a value passes on its way through a process, for
// the benchmarks that follow it across processes. While the environment
// names a file in "RAZEV_HOP_STAMPS", each point appends one JSON line
// there, {"hop":NAME,"a":A,"b":B,"t":MICROSECONDS} on CLOCK_MONOTONIC, the
// clock every peer program stamps its lines with; without it a point costs
// one load of a flag.
#pragma once

#include <cstdint>

// hop: a fixed name; a and b: what the point knows of the value (for
// example a unit's section and the value itself). Any thread.
void KyHopStamp(const char* hop, int64_t a, int64_t b);
