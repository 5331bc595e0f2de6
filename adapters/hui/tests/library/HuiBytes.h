// HuiBytes: the HUI messages the library tests expect on a port: a switch
// press or release, a click (press then release) and their sequences.
#pragma once

#include <cstdint>
#include <vector>

namespace HuiBytes {

using Bytes = std::vector<uint8_t>;

inline Bytes Switch(uint8_t zone, uint8_t port, bool on)
{
    return {0xB0, 0x0F, zone, 0xB0, 0x2F, uint8_t((on ? 0x40 : 0x00) | port)};
}

inline Bytes Join(const std::vector<Bytes>& parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

inline Bytes Click(uint8_t zone, uint8_t port)
{
    return Join({Switch(zone, port, true), Switch(zone, port, false)});
}

}  // namespace HuiBytes
