// KyDOF::WireWrite / KyDOF::WireRead: the encoding of one argument or result of
// a remote call. The primitives of the packet format are built in; any other
// type (records, sequences) travels through the functions KyWireWrite(HWriter&,
// const T&) and KyWireRead(HReader&, T&) found next to it by argument-dependent
// lookup.
#pragma once

#include <string>

#include "framework/HReader.h"
#include "framework/HWriter.h"
#include "framework/RPCScalarTypes.h"
#include "framework/TString.h"

namespace KyDOF {

#define KYDOF_WIRE_SCALAR(Name, Type, Text)                                   \
    inline void WireWrite(HWriter& writer, Type value) { writer.Write##Name(value); } \
    inline void WireRead(HReader& reader, Type& value) { reader.Read##Name(value); }
KYDOF_RPC_SCALARS(KYDOF_WIRE_SCALAR)
#undef KYDOF_WIRE_SCALAR

inline void WireWrite(HWriter& writer, const std::string& value) { writer.WriteString(value); }
inline void WireRead(HReader& reader, std::string& value) { reader.ReadString(value); }
inline void WireWrite(HWriter& writer, const tString& value) { writer.WriteTString(value); }
inline void WireRead(HReader& reader, tString& value) { reader.ReadTString(value); }

template <class T>
    requires requires(HWriter& writer, const T& value) { KyWireWrite(writer, value); }
void WireWrite(HWriter& writer, const T& value)
{
    KyWireWrite(writer, value);
}

template <class T>
    requires requires(HReader& reader, T& value) { KyWireRead(reader, value); }
void WireRead(HReader& reader, T& value)
{
    KyWireRead(reader, value);
}

}  // namespace KyDOF
