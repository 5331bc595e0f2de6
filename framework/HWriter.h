// HWriter: the abstract writer against which every record of the protocol is
// written. KyDOF::RPCPacketWriter is its implementation over a packet. Every
// typed operation returns the writer so that calls chain.
#pragma once

#include <cstddef>
#include <string>

#include "framework/RPCScalarTypes.h"
#include "platform/TString.h"

class HWriter {
public:
    virtual HWriter& WriteTString(const tString& value) = 0;
    virtual HWriter& WriteString(const std::string& value) = 0;
#define KYDOF_DECLARE_WRITE(Name, Type, Text) virtual HWriter& Write##Name(Type value) = 0;
    KYDOF_RPC_SCALARS(KYDOF_DECLARE_WRITE)
#undef KYDOF_DECLARE_WRITE
    virtual ~HWriter() = default;
    // Appends n bytes as they are, with no count.
    virtual void WriteBytes(const void* bytes, std::size_t n) = 0;
};
