// Big-endian loads and stores of the transport's wire format.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace KyDOF {

template <typename U>
inline U ByteSwapIfLittle(U value)
{
    static_assert(std::is_unsigned_v<U>);
    if constexpr (std::endian::native == std::endian::little && sizeof(U) > 1) {
        if constexpr (sizeof(U) == 2) {
            return static_cast<U>(__builtin_bswap16(value));
        } else if constexpr (sizeof(U) == 4) {
            return static_cast<U>(__builtin_bswap32(value));
        } else {
            return static_cast<U>(__builtin_bswap64(value));
        }
    }
    return value;
}

// Stores the unsigned value big-endian at out.
template <typename U>
inline void StoreBigEndian(std::uint8_t* out, U value)
{
    U wire = ByteSwapIfLittle(value);
    std::memcpy(out, &wire, sizeof wire);
}

// Loads a big-endian unsigned value from in.
template <typename U>
inline U LoadBigEndian(const std::uint8_t* in)
{
    U wire;
    std::memcpy(&wire, in, sizeof wire);
    return ByteSwapIfLittle(wire);
}

}  // namespace KyDOF
