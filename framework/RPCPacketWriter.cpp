/*
 * Appends big-endian values to a packet at its write position. Constructing a writer resets the
 * packet and encodes the header from the packet's fields, so these must be set beforehand. Each
 * later write asks Reserve for room, stores its bytes and then advances the position. A value that
 * finds no room is dropped and failed_ stays set, though later writes are still tried, so one
 * check of Failed after the last write covers them all.
 */
#include "framework/RPCPacketWriter.h"

#include <cstring>

#include "framework/KyDOFErrorReporter.h"
#include "framework/WireCodec.h"

#define KYDOF_REPORT_SOURCE "framework/RPCPacketWriter"

namespace KyDOF {

RPCPacketWriter::RPCPacketWriter(RPCPacket& packet) : packet_(&packet)
{
    packet.Reset();
    WriteUInt64(packet.interfaceId);
    WriteUInt32(packet.objectIndex);
    WriteUInt16(packet.methodNumber);
    WriteUInt16(packet.dispatcherIndex);
}

bool RPCPacketWriter::Reserve(std::uint64_t n)
{
    // Comparing the free space with n, instead of adding n to the write position, cannot wrap for
    // a huge n while the position is within the capacity.
    if (packet_->Capacity() - packet_->WritePos() >= n && packet_->Data() != nullptr) {
        return true;
    }
    if (packet_->Extend(n)) {
        return true;
    }
    failed_ = true;
    return false;
}

template <typename T>
HWriter& RPCPacketWriter::Put(T value)
{
    if (Reserve(WireCodec<T>::kSize)) {
        // Data() is fetched after Reserve, so the pointer is the one that holds after any Extend.
        WireCodec<T>::Encode(value, packet_->Data() + packet_->WritePos());
        packet_->SetWritePos(packet_->WritePos() + WireCodec<T>::kSize);
    }
    return *this;
}

#define KYDOF_DEFINE_WRITE(Name, Type, Text)          \
    HWriter& RPCPacketWriter::Write##Name(Type value) \
    {                                                 \
        return Put<Type>(value);                      \
    }
KYDOF_RPC_SCALARS(KYDOF_DEFINE_WRITE)
#undef KYDOF_DEFINE_WRITE

// A string goes in whole or not at all: a count without its bytes would make
// every later value of the packet read wrong.
HWriter& RPCPacketWriter::WriteString(const std::string& value)
{
    if (value.size() > UINT32_MAX) {
        KYDOF_REPORT(kError, "RPCPacketWriter: string of %zu bytes too long", value.size());
        failed_ = true;
        return *this;
    }
    // Count and body are reserved together, and the position moves only once both are stored:
    // "abc" becomes 00 00 00 03 61 62 63. An empty string still writes its zero count.
    if (Reserve(kWireCountBytes + value.size())) {
        std::uint8_t* out = packet_->Data() + packet_->WritePos();
        WireCodec<std::uint32_t>::Encode(static_cast<std::uint32_t>(value.size()), out);
        if (!value.empty()) {
            std::memcpy(out + kWireCountBytes, value.data(), value.size());
        }
        packet_->SetWritePos(packet_->WritePos() + kWireCountBytes + value.size());
    }
    return *this;
}

HWriter& RPCPacketWriter::WriteTString(const tString& value)
{
    // The count on the wire is in bytes, two per unit, hence half the limit: 2147483647 units make
    // 4294967294 bytes, which still fits 32 bits.
    if (value.size() > UINT32_MAX / 2) {
        KYDOF_REPORT(kError, "RPCPacketWriter: tString of %zu units too long", value.size());
        failed_ = true;
        return *this;
    }
    const std::uint64_t bytes = 2 * std::uint64_t{value.size()};
    if (Reserve(kWireCountBytes + bytes)) {
        std::uint8_t* out = packet_->Data() + packet_->WritePos();
        WireCodec<std::uint32_t>::Encode(static_cast<std::uint32_t>(bytes), out);
        out += kWireCountBytes;
        for (char16_t unit : value) {
            WireCodec<std::uint16_t>::Encode(static_cast<std::uint16_t>(unit), out);
            out += 2;
        }
        packet_->SetWritePos(packet_->WritePos() + kWireCountBytes + bytes);
    }
    return *this;
}

void RPCPacketWriter::WriteBytes(const void* bytes, std::size_t n)
{
    // With n of 0 nothing is touched, so bytes may then be null. No count is written; the reading
    // side has to know n.
    if (n != 0 && Reserve(n)) {
        std::memcpy(packet_->Data() + packet_->WritePos(), bytes, n);
        packet_->SetWritePos(packet_->WritePos() + n);
    }
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
