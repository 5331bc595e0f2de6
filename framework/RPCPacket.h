// KyDOF::RPCPacket: one remote call or reply. A Buffer whose bytes start with
// the 16-byte header naming the target (interface, object, method,
// dispatcher), followed by the arguments or results, all big-endian.
#pragma once

#include <cstdint>

#include "framework/Buffer.h"

namespace KyDOF {

class Connection;

class RPCPacket : public Buffer {
public:
    static constexpr std::uint64_t kHeaderSize = 16;
    static constexpr std::uint32_t kUnboundObject = 0xFFFFFFFFu;

    // A packet with a fresh pooled buffer and the four header fields set;
    // nothing is written yet (RPCPacketWriter writes the header).
    RPCPacket(std::uint64_t interfaceId = 0, std::uint32_t objectIndex = kUnboundObject, std::uint16_t methodNumber = 0,
              std::uint16_t dispatcherIndex = 0);

    // Gives the storage back; called when the call is over (and at the end
    // of the packet's life in any case).
    using Buffer::Release;

    Connection* connection = nullptr;  // where the packet arrived; null while being built
    std::uint64_t interfaceId;
    std::uint32_t objectIndex;
    std::uint16_t methodNumber;
    std::uint16_t dispatcherIndex;
};

}  // namespace KyDOF
