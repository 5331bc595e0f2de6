// KyPrimitiveSnapshot: the records in which the whole state of a primitive
// travels. The marshalled form is a CIFF list "TSIL"/"lrp1" whose header
// chunk "hrp1" holds the values of KyPrimitiveStateHeader; the snapshot is
// a OneControlAssignmentDataW whose table rows, extra state and batch values
// are filled and read here. What comes from a peer is checked against what
// arrived before anything of it is applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dof_comm/AssignmentRecords.h"
#include "dof_comm/SharedRecords.h"
#include "platform/TString.h"
#include "protocol/core/KyStatus.h"

class CIFFHelper;
class KyPrimitiveTableRecord;

namespace KyPrimitiveState {
// The list's form type and the header chunk's id, as the numbers whose
// little-endian bytes read "lrp1" and "hrp1".
constexpr uint32_t kListForm = 0x3170726C;
constexpr uint32_t kHeaderChunk = 0x31707268;
// Markers after the extra state and at the end of the list.
constexpr int32_t kExtraStateMarker = 0x07070707;
constexpr int32_t kEndMarker = 0x05050505;
// Bytes a marshalled form carries after its list chunk.
constexpr size_t kSlack = 10;
// The specific object type (attribute 14) of a graph, whose own drawing
// follows the extra state.
constexpr int32_t kGraphType = 2;
// Batch values in a snapshot's extra state: batching on writes 100.0 into
// float 3, the owner control's id into integer 6 and the batch sender's id
// into integer 7; a receiver joins the batch above 10.0.
constexpr int32_t kBatchControlWord = 6;
constexpr int32_t kBatchSourceWord = 7;
constexpr int32_t kBatchFloat = 3;
constexpr float kBatchingOn = 100.0F;
constexpr float kBatchThreshold = 10.0F;
}  // namespace KyPrimitiveState

// The values of the "hrp1" chunk, in their order on the stream.
struct KyPrimitiveStateHeader {
    tString persistenceId;
    int32_t id = 0;
    int32_t ownerControlId = 0;
    int32_t batchSenderId = 0;
    int32_t processorBatching = 0;
    int32_t currentIndex = 0;
    int32_t sharedTable = 0;
};

// Opens the list and writes the header chunk (closed again); the caller
// writes the rest and closes the list.
void KyWritePrimitiveStateHeader(CIFFHelper& helper, const KyPrimitiveStateHeader& header);
// Reads the list's and the header chunk's headers and the header values.
// False unless the ids and the form type are those of a marshalled
// primitive, the list fits into the streamLength bytes that arrived and the
// header chunk holds exactly its values. listEnd receives the stream
// position at which the list's data ends.
bool KyReadPrimitiveStateHeader(CIFFHelper& helper, int32_t streamLength, KyPrimitiveStateHeader& header,
                                int32_t& listEnd);

// The extra state (eight integers, four floats) and its marker.
void KyWriteExtraState(CIFFHelper& helper, const DOF_RAZEV_Types::PrimitiveSpecialSettings& state);
// False when the stream ended before the marker.
bool KyReadExtraState(CIFFHelper& helper, DOF_RAZEV_Types::PrimitiveSpecialSettings& state);

// One row per table entry: the integer for value types 0 and 3, the float
// for 1 and 4, then long, 8-char and 4-char texts (empty without texts).
void KyDescribeTableRows(const KyPrimitiveTableRecord& table, std::vector<DOF_RAZEV_Types::OneValueTableEntryW>& rows);
// Loads the first count rows into an initialised table: numbers without
// text formatting, then the three texts as they are.
void KyLoadTableRows(KyPrimitiveTableRecord& table, int32_t valueType,
                     const std::vector<DOF_RAZEV_Types::OneValueTableEntryW>& rows, size_t count);

// 0 when a snapshot that carries its values (no shared table id) describes
// a table that can be built: value type 0 to 5, sizes and algorithm id in
// range. KyStatus::kOutOfRange otherwise.
int32_t KyCheckSnapshotTable(const DOF_RAZEV_Types::OneControlAssignmentDataW& snapshot);
// The size a snapshot's table is initialised with: the virtual size for
// the algorithmic value types 3 to 5, the size otherwise.
uint16_t KySnapshotInitSize(const DOF_RAZEV_Types::OneControlAssignmentDataW& snapshot);
bool KyIsAlgorithmicValueType(int32_t type);
bool KyIsValidValueType(int32_t type);
