// KyDOF::RPCPacketWriter: writes the header and then arguments or results
// into a packet, each value big-endian. A view over the packet; owns nothing.
#pragma once

#include <cstdint>

#include "framework/HWriter.h"
#include "framework/RPCPacket.h"

namespace KyDOF {

class RPCPacketWriter final : public HWriter {
public:
    // Empties the packet and writes its 16 header bytes from its fields.
    explicit RPCPacketWriter(RPCPacket& packet);

    HWriter& WriteTString(const tString& value) override;
    HWriter& WriteString(const std::string& value) override;
#define KYDOF_DECLARE_WRITE(Name, Type, Text) HWriter& Write##Name(Type value) override;
    KYDOF_RPC_SCALARS(KYDOF_DECLARE_WRITE)
#undef KYDOF_DECLARE_WRITE
    void WriteBytes(const void* bytes, std::size_t n) override;

    // True once a value had to be dropped because the packet could not grow:
    // the packet is then short and must not be sent.
    bool Failed() const
    {
        return failed_;
    }

private:
    template <typename T>
    HWriter& Put(T value);
    // Room for n more bytes, extending when needed; false drops the value.
    bool Reserve(std::uint64_t n);

    RPCPacket* packet_;
    bool failed_ = false;
};

}  // namespace KyDOF
