/*
 * Stores the call's target in plain fields, which the constructor of RPCPacketWriter later encodes
 * into the buffer.
 */
#include "framework/RPCPacket.h"

namespace KyDOF {

RPCPacket::RPCPacket(std::uint64_t interfaceId, std::uint32_t objectIndex, std::uint16_t methodNumber,
                     std::uint16_t dispatcherIndex)
    : interfaceId(interfaceId), objectIndex(objectIndex), methodNumber(methodNumber), dispatcherIndex(dispatcherIndex)
{}

}  // namespace KyDOF
