// The write and read operations of every record of DOF_RAZEV_Types and of
// every sequence, generated from each record's one field list.
//   Write(writer, record or sequence) -> writer
//   Read(reader, record or sequence)  -> reader (faults: reader.Failed())
//   WireSize(record or sequence)      -> bytes on the wire
// RecordReader reads several values and tells which fault stopped it.
#pragma once

#include "dof_comm/AssignmentRecords.h"
#include "dof_comm/AttributeRecords.h"
#include "dof_comm/ControlRecords.h"
#include "dof_comm/KnobMapRecords.h"
#include "dof_comm/RecordCodec.h"
#include "dof_comm/RemoteHandleSpec.h"
#include "dof_comm/SendRecords.h"
#include "dof_comm/SharedRecords.h"

namespace DOF_RAZEV_Types {

template <class T>
concept WireValue = WireRecord<T> || IsVector<T>::value;

template <WireValue T>
HWriter& Write(HWriter& writer, const T& value)
{
    FieldWriter{writer}(value);
    return writer;
}

template <WireValue T>
HReader& Read(HReader& reader, T& value)
{
    RecordReader{reader}(value);
    return reader;
}

}  // namespace DOF_RAZEV_Types
