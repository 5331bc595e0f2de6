// KyDOF::WireCodec<T>: the wire encoding of one fixed-size value of an RPC
// packet: integers big-endian (two's complement for signed), float and double
// as their IEEE-754 bits big-endian, bool as the ASCII digit "1" or "0".
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/BigEndian.h"

namespace KyDOF {

// The byte count that leads a counted field (a text, a byte array): four
// bytes, big-endian.
inline constexpr std::uint64_t kWireCountBytes = 4;

template <typename T>
struct WireCodec;

template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct WireCodec<T> {
    using Unsigned = std::make_unsigned_t<T>;
    static constexpr std::size_t kSize = sizeof(T);
    static void Encode(T value, std::uint8_t* out) { StoreBigEndian(out, static_cast<Unsigned>(value)); }
    static T Decode(const std::uint8_t* in) { return static_cast<T>(LoadBigEndian<Unsigned>(in)); }
};

template <>
struct WireCodec<float> {
    static constexpr std::size_t kSize = 4;
    static void Encode(float value, std::uint8_t* out) { StoreBigEndian(out, std::bit_cast<std::uint32_t>(value)); }
    static float Decode(const std::uint8_t* in) { return std::bit_cast<float>(LoadBigEndian<std::uint32_t>(in)); }
};

template <>
struct WireCodec<double> {
    static constexpr std::size_t kSize = 8;
    static void Encode(double value, std::uint8_t* out) { StoreBigEndian(out, std::bit_cast<std::uint64_t>(value)); }
    static double Decode(const std::uint8_t* in) { return std::bit_cast<double>(LoadBigEndian<std::uint64_t>(in)); }
};

template <>
struct WireCodec<bool> {
    static constexpr std::uint8_t kTrue = 0x31;   // "1"
    static constexpr std::uint8_t kFalse = 0x30;  // "0"
    static constexpr std::size_t kSize = 1;
    static void Encode(bool value, std::uint8_t* out) { *out = value ? kTrue : kFalse; }
    // Every byte but "0" reads as true.
    static bool Decode(const std::uint8_t* in) { return *in != kFalse; }
};

}  // namespace KyDOF
