// KyDOF::RPCPacketReader: reads the header and the arguments or results of a
// packet, each value big-endian. A read past the end is reported through
// KyDOFErrorReporter and the reading goes on; no read ever touches memory
// outside the packet, allocates more than the packet holds, or throws.
#pragma once

#include <cstdint>

#include "framework/HReader.h"
#include "framework/RPCPacket.h"

namespace KyDOF {

class RPCPacketReader final : public HReader {
public:
    // Where a reader starts: at the first argument byte (offset 16, or the
    // end of a shorter packet), or at the read position, reading the 16
    // header bytes there into the packet's header fields first.
    enum tStart { kFromArguments, kFromHeader };
    RPCPacketReader(RPCPacket& packet, tStart start) : RPCPacketReader(packet, start == kFromArguments) {}
    // skipHeader true: as kFromArguments; false: as kFromHeader.
    RPCPacketReader(RPCPacket& packet, bool skipHeader);

    HReader& ReadTString(tString& value) override;
    HReader& ReadString(std::string& value) override;
#define KYDOF_DECLARE_READ(Name, Type, Text) HReader& Read##Name(Type& value) override;
    KYDOF_RPC_SCALARS(KYDOF_DECLARE_READ)
#undef KYDOF_DECLARE_READ
    void ReadBytes(void* bytes, std::size_t n) override;

    std::uint64_t Remaining() const override;
    bool Failed() const override
    {
        return failed_;
    }
    void Fail(const char* what) override;

private:
    template <typename T>
    HReader& Get(T& value, const char* typeName);
    // Reads a string's byte count and body; false when short (reported with
    // headerText) or when the text could not be stored.
    template <typename Text>
    bool ReadCounted(Text& value, const char* headerText);
    // Takes up to n bytes, advancing the read position; how many were taken.
    std::uint64_t Take(std::uint64_t n, const std::uint8_t** bytes);

    RPCPacket* packet_;
    bool failed_ = false;
};

}  // namespace KyDOF
