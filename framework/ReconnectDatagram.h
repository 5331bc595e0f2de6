// The reconnect datagram: 12 bytes, big-endian, naming the IPv4 address and
// port whose accepted connection the receiving process is asked to close.
//   0  4  magic 0x55AA524D
//   4  4  IPv4 address
//   8  2  port
//  10  2  reserved (0 on send, ignored on receipt)
#pragma once

#include "platform/KySocketAddress.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace KyDOF {

inline constexpr uint32_t kReconnectMagic = 0x55AA524D;
inline constexpr size_t kReconnectDatagramSize = 12;

using ReconnectDatagram = std::array<uint8_t, kReconnectDatagramSize>;

ReconnectDatagram EncodeReconnectDatagram(const KySocketAddress& about);

// The address a datagram names; false (about unchanged) unless it is exactly
// 12 bytes with the magic.
bool DecodeReconnectDatagram(const uint8_t* data, size_t size, KySocketAddress& about);

}  // namespace KyDOF
