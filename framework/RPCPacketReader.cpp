#include "framework/RPCPacketReader.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "framework/KyDOFErrorReporter.h"
#include "framework/WireCodec.h"

#define KYDOF_REPORT_SOURCE "framework/RPCPacketReader"

namespace KyDOF {

RPCPacketReader::RPCPacketReader(RPCPacket& packet, bool skipHeader) : packet_(&packet)
{
    if (skipHeader) {
        if (packet.WritePos() < RPCPacket::kHeaderSize) {
            failed_ = true;  // shorter than a header: every read will report
            packet.SetReadPos(packet.WritePos());
        } else {
            packet.SetReadPos(RPCPacket::kHeaderSize);
        }
        return;
    }
    std::uint64_t interfaceId = 0;
    std::uint32_t objectIndex = 0;
    std::uint16_t methodNumber = 0;
    std::uint16_t dispatcherIndex = 0;
    ReadUInt64(interfaceId).ReadUInt32(objectIndex).ReadUInt16(methodNumber).ReadUInt16(dispatcherIndex);
    if (failed_) {
        // A truncated header names no object, so that nothing is dispatched
        // on what was not received.
        packet.objectIndex = RPCPacket::kUnboundObject;
        return;
    }
    packet.interfaceId = interfaceId;
    packet.objectIndex = objectIndex;
    packet.methodNumber = methodNumber;
    packet.dispatcherIndex = dispatcherIndex;
}

std::uint64_t RPCPacketReader::Remaining() const
{
    return packet_->Unread();
}

void RPCPacketReader::Fail(const char* what)
{
    failed_ = true;
    KYDOF_REPORT(kError, "%s", what);
}

std::uint64_t RPCPacketReader::Take(std::uint64_t n, const std::uint8_t** bytes)
{
    const std::uint64_t k = n < Remaining() ? n : Remaining();
    *bytes = packet_->Data() + packet_->ReadPos();
    packet_->SetReadPos(packet_->ReadPos() + k);
    return k;
}

template <typename T>
HReader& RPCPacketReader::Get(T& value, const char* typeName)
{
    const std::uint8_t* bytes = nullptr;
    if (Take(WireCodec<T>::kSize, &bytes) < WireCodec<T>::kSize) {
        failed_ = true;
        KYDOF_REPORT(kError, "RPCPacketReader:Error reading %s", typeName);
        value = T{};
        return *this;
    }
    value = WireCodec<T>::Decode(bytes);
    return *this;
}

#define KYDOF_DEFINE_READ(Name, Type, Text)           \
    HReader& RPCPacketReader::Read##Name(Type& value) \
    {                                                 \
        return Get<Type>(value, Text);                \
    }
KYDOF_RPC_SCALARS(KYDOF_DEFINE_READ)
#undef KYDOF_DEFINE_READ

namespace {

// Stores a narrow string body as it is.
void Assign(std::string& value, const std::uint8_t* bytes, std::uint64_t count)
{
    value.assign(reinterpret_cast<const char*>(bytes), count);
}

// Stores count / 2 big-endian code units; an odd last byte is ignored.
void Assign(tString& value, const std::uint8_t* bytes, std::uint64_t count)
{
    const std::uint64_t units = count / 2;
    value.resize(units);
    for (std::uint64_t i = 0; i < units; ++i) {
        value[i] = static_cast<char16_t>(WireCodec<std::uint16_t>::Decode(bytes + 2 * i));
    }
}

}  // namespace

// The count is never trusted: only bytes actually present in the packet are
// stored, so a forged count can neither over-read nor make the reader
// allocate more than the packet holds.
template <typename Text>
bool RPCPacketReader::ReadCounted(Text& value, const char* headerText)
{
    std::uint32_t count = 0;
    const std::uint8_t* bytes = nullptr;
    if (Take(kWireCountBytes, &bytes) < kWireCountBytes) {
        failed_ = true;
        KYDOF_REPORT(kError, "%s", headerText);
        return false;  // count taken as 0: the destination keeps what it held
    }
    count = WireCodec<std::uint32_t>::Decode(bytes);
    if (count == 0) {
        return true;
    }
    if (Take(count, &bytes) < count) {
        failed_ = true;
        KYDOF_REPORT(kError, "%s", headerText);
        value.clear();
        return false;
    }
    try {
        Assign(value, bytes, count);
    } catch (const std::bad_alloc&) {
        value.clear();
        Fail("RPCPacketReader:out of memory storing a string");
        return false;
    } catch (const std::length_error&) {
        value.clear();
        Fail("RPCPacketReader:out of memory storing a string");
        return false;
    }
    return true;
}

HReader& RPCPacketReader::ReadString(std::string& value)
{
    ReadCounted(value, "RPCPacketReader:Error reading string header");
    return *this;
}

HReader& RPCPacketReader::ReadTString(tString& value)
{
    ReadCounted(value, "RPCPacketReader:Error reading tString header");
    return *this;
}

void RPCPacketReader::ReadBytes(void* bytes, std::size_t n)
{
    const std::uint8_t* source = nullptr;
    const std::uint64_t k = Take(n, &source);
    if (k != 0 && bytes != nullptr) {
        std::memcpy(bytes, source, k);
    }
    if (k < n) {
        failed_ = true;  // silently short, as raw bytes carry no count
    }
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
