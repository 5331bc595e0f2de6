// TableIndexOf: a host's float as a table index.
#pragma once

#include <cmath>
#include <cstdint>

// The float truncated toward zero; 0 for what no index holds.
inline uint16_t TableIndexOf(float value)
{
    if (!std::isfinite(value) || value <= -1.0F || value >= 65536.0F)
        return 0;
    return static_cast<uint16_t>(std::trunc(value));
}
