// Test helpers: packets made from given bytes, and the bytes a packet holds.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/RPCPacket.h"

using Bytes = std::vector<std::uint8_t>;

// A received packet holding exactly these bytes, read position 0.
inline KyDOF::RPCPacket PacketOf(const Bytes& bytes)
{
    KyDOF::RPCPacket packet;
    packet.Write(bytes.data(), bytes.size());
    return packet;
}

// A packet with a 16-byte header of zeros followed by these argument bytes.
inline KyDOF::RPCPacket ArgumentsPacket(const Bytes& arguments)
{
    Bytes bytes(16, 0x00);
    bytes.insert(bytes.end(), arguments.begin(), arguments.end());
    return PacketOf(bytes);
}

inline Bytes Content(const Buffer& buffer)
{
    return Bytes(buffer.Data(), buffer.Data() + buffer.WritePos());
}
