// The argument checks the monitor-control functions share.
#pragma once

#include <cstdint>

// A flag passed in counts by its low 8 bits.
inline bool VAIFlag(int32_t value)
{
    return (value & 0xFF) != 0;
}

inline bool VAIInRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}
