// KyDOF::WireWrite / KyDOF::WireRead: the encoding of one argument or result of
// a remote call: the primitives of the packet format, and the records and
// sequences of DOF_RAZEV_Types through their own writer and reader.
#pragma once

#include <string>

#include "dof_comm/RecordIO.h"
#include "framework/HReader.h"
#include "framework/HWriter.h"
#include "framework/RPCScalarTypes.h"
#include "platform/TString.h"

namespace KyDOF {

#define KYDOF_WIRE_SCALAR(Name, Type, Text)            \
    inline void WireWrite(HWriter& writer, Type value) \
    {                                                  \
        writer.Write##Name(value);                     \
    }                                                  \
    inline void WireRead(HReader& reader, Type& value) \
    {                                                  \
        reader.Read##Name(value);                      \
    }
KYDOF_RPC_SCALARS(KYDOF_WIRE_SCALAR)
#undef KYDOF_WIRE_SCALAR

inline void WireWrite(HWriter& writer, const std::string& value)
{
    writer.WriteString(value);
}
inline void WireRead(HReader& reader, std::string& value)
{
    reader.ReadString(value);
}
inline void WireWrite(HWriter& writer, const tString& value)
{
    writer.WriteTString(value);
}
inline void WireRead(HReader& reader, tString& value)
{
    reader.ReadTString(value);
}

// Records and sequences of the remote interfaces.
template <DOF_RAZEV_Types::WireValue T>
void WireWrite(HWriter& writer, const T& value)
{
    DOF_RAZEV_Types::Write(writer, value);
}

template <DOF_RAZEV_Types::WireValue T>
void WireRead(HReader& reader, T& value)
{
    DOF_RAZEV_Types::Read(reader, value);
}

}  // namespace KyDOF
