/*
 * Saves and restores the state of a primitive as chunks, and copies its value table to and from
 * plain rows. Writers and readers come in pairs that must keep the same field order, since the
 * values carry no names. The readers check sizes against the enclosing chunk and the stream before
 * they report success. For a snapshot, KyCheckSnapshotTable has to pass first; only then do
 * KySnapshotInitSize and the loading of rows work with sizes in range.
 */
#include "protocol/model/KyPrimitiveSnapshot.h"

#include <algorithm>

#include "protocol/core/CIFFHelper.h"
#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/core/KyStatus.h"

namespace {

constexpr int32_t kExtraInts = 8;
constexpr int32_t kExtraFloats = 4;
constexpr int32_t kMaxTableSize = 0xFFFF;
constexpr int32_t kMaxAlgorithmId = 0xFF;
// The values of the header chunk after its string: id, owner control id,
// batch sender id, batching, current index, shared table.
constexpr int64_t kHeaderIntBytes = 6 * 4;

bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

}  // namespace

// Rests on the order of the enumerators: whatever lies from kTYP_AlgorithmicInteger to
// kTYP_AlgorithmicText counts as algorithmic, so a new type must not be placed between them unless
// it is.
bool KyIsAlgorithmicValueType(int32_t type)
{
    return InRange(type, kTYP_AlgorithmicInteger, kTYP_AlgorithmicText);
}

bool KyIsValidValueType(int32_t type)
{
    return InRange(type, kTYP_Integer, kTYP_AlgorithmicText);
}

// Only the header chunk is ended here; the list around it is left to the caller, who can put
// further chunks inside. A field added here also changes kHeaderIntBytes and the reader.
void KyWritePrimitiveStateHeader(CIFFHelper& helper, const KyPrimitiveStateHeader& header)
{
    helper.WriteIntChunk(CIFFHelper::kListId, static_cast<int32_t>(KyPrimitiveState::kListForm),
                         CIFFHelper::kPatchSize);
    helper.BeginChunk(KyPrimitiveState::kHeaderChunk, CIFFHelper::kPatchSize);
    helper.WriteWString(header.persistenceId);
    helper.WriteInt(header.id);
    helper.WriteInt(header.ownerControlId);
    helper.WriteInt(header.batchSenderId);
    helper.WriteInt(header.processorBatching);
    helper.WriteInt(header.currentIndex);
    helper.WriteInt(header.sharedTable);
    helper.EndChunk();
}

// The results are filled in step by step, so after a false return listEnd and some header fields
// may already have changed and must not be used.
bool KyReadPrimitiveStateHeader(CIFFHelper& helper, int32_t streamLength, KyPrimitiveStateHeader& header,
                                int32_t& listEnd)
{
    CIFFHelper::ChunkHeader list;
    helper.ReadChunkHeader(list);
    const auto listId = static_cast<uint32_t>(list.id);
    if (helper.Failed() || (listId != CIFFHelper::kListId && listId != CIFFHelper::kRiffId) ||
        static_cast<uint32_t>(list.formType) != KyPrimitiveState::kListForm || list.size < 4)
        return false;
    // Summed in 64 bits because the size comes from the stream: a data start of 100 with a size of
    // 2147483647 would overflow 32 bits, while here it is simply found to be past the stream's
    // end. After that test the cast back to 32 bits loses nothing.
    const int64_t end = int64_t{list.dataStart} + list.size;
    if (end > streamLength)
        return false;
    listEnd = static_cast<int32_t>(end);

    CIFFHelper::ChunkHeader chunk;
    helper.ReadChunkHeader(chunk);
    if (helper.Failed() || static_cast<uint32_t>(chunk.id) != KyPrimitiveState::kHeaderChunk || chunk.size < 0 ||
        int64_t{chunk.dataStart} + chunk.size > end)
        return false;
    header.persistenceId = helper.ReadWString();
    header.id = helper.ReadInt();
    header.ownerControlId = helper.ReadInt();
    header.batchSenderId = helper.ReadInt();
    header.processorBatching = helper.ReadInt();
    header.currentIndex = helper.ReadInt();
    header.sharedTable = helper.ReadInt();
    // The chunk holds these values and nothing else (its string's length
    // decides where the integers lie).
    const int64_t expected = 4 + 2 * int64_t{static_cast<int32_t>(header.persistenceId.size())} + kHeaderIntBytes;
    // Reading must stop exactly at the chunk's end. A persistence id of 5 characters expects 4 +
    // 10 + 24 = 38 bytes; a string length that does not fit the chunk shows up here as a wrong
    // position or a failed read.
    return !helper.Failed() && helper.Tell() == int64_t{chunk.dataStart} + chunk.size && chunk.size >= expected;
}

void KyWriteExtraState(CIFFHelper& helper, const DOF_RAZEV_Types::PrimitiveSpecialSettings& state)
{
    for (int32_t value : state.s)
        helper.WriteInt(value);
    for (float value : state.f)
        helper.WriteFloat(value);
    helper.WriteInt(KyPrimitiveState::kExtraStateMarker);
}

bool KyReadExtraState(CIFFHelper& helper, DOF_RAZEV_Types::PrimitiveSpecialSettings& state)
{
    // The loops below follow the arrays' own sizes, so a changed array would silently shift what
    // is read after it; the assertions turn that into a build error.
    static_assert(std::tuple_size_v<decltype(state.s)> == kExtraInts, "eight integers");
    static_assert(std::tuple_size_v<decltype(state.f)> == kExtraFloats, "four floats");
    for (int32_t& value : state.s)
        value = helper.ReadInt();
    for (float& value : state.f)
        value = helper.ReadFloat();
    // Read to step past the marker, so that the stream stands behind the state; the result depends
    // on the helper's failure flag alone.
    helper.ReadInt();
    return !helper.Failed();
}

// Rows are cleared first, so a table whose size or type cannot be read gives an empty list rather
// than old rows.
void KyDescribeTableRows(const KyPrimitiveTableRecord& table, std::vector<DOF_RAZEV_Types::OneValueTableEntryW>& rows)
{
    rows.clear();
    uint16_t size = 0;
    int32_t type = 0;
    if (table.GetValueTableSize(size) != KyStatus::kOK || table.GetValueType(type) != KyStatus::kOK)
        return;
    rows.resize(size);
    for (uint32_t i = 0; i < size; ++i) {
        DOF_RAZEV_Types::OneValueTableEntryW& row = rows[i];
        // Only the number that fits the value type is fetched; for a text type both number fields
        // keep the values they were constructed with. The texts are fetched for each type.
        if (type == kTYP_Integer || type == kTYP_AlgorithmicInteger)
            table.GetValueAt(i, row.intValue);
        else if (type == kTYP_Float || type == kTYP_AlgorithmicFloat)
            table.GetValueAt(i, row.floatValue);
        table.GetValueAt(i, row.text1, kSTRLEN_Full);
        table.GetValueAt(i, row.text2, kSTRLEN_Medium);
        table.GetValueAt(i, row.text3, kSTRLEN_Short);
    }
}

void KyLoadTableRows(KyPrimitiveTableRecord& table, int32_t valueType,
                     const std::vector<DOF_RAZEV_Types::OneValueTableEntryW>& rows, size_t count)
{
    uint16_t size = 0;
    table.GetValueTableSize(size);
    // The smallest of the three wins, so neither the rows nor the table is overrun: a count of 10
    // with 8 rows and a table of 5 loads 5. The size starts at 0, so if the table does not set it,
    // nothing is loaded.
    count = std::min({count, rows.size(), size_t{size}});
    for (size_t i = 0; i < count; ++i) {
        const DOF_RAZEV_Types::OneValueTableEntryW& row = rows[i];
        const auto index = static_cast<uint32_t>(i);
        if (valueType == kTYP_Integer || valueType == kTYP_AlgorithmicInteger)
            table.LoadValueAt(index, row.intValue, false);
        else if (valueType == kTYP_Float || valueType == kTYP_AlgorithmicFloat)
            table.LoadValueAt(index, row.floatValue, 0, false);
        // The texts go in the reverse of their numbering, text3 first; swapping them would put a
        // text into the slot of another length.
        table.LoadValueAt(index, row.text3, row.text2, row.text1);
    }
}

// The virtual size is checked only for algorithmic types, the ones for which KySnapshotInitSize
// uses it. 0 means the snapshot can be used.
int32_t KyCheckSnapshotTable(const DOF_RAZEV_Types::OneControlAssignmentDataW& snapshot)
{
    if (!KyIsValidValueType(snapshot.valueType) || !InRange(snapshot.tableSize, 0, kMaxTableSize) ||
        !InRange(snapshot.algorithmId, 0, kMaxAlgorithmId))
        return KyStatus::kOutOfRange;
    if (KyIsAlgorithmicValueType(snapshot.valueType) && !InRange(snapshot.virtualTableSize, 0, kMaxTableSize))
        return KyStatus::kOutOfRange;
    return 0;
}

// Relies on KyCheckSnapshotTable having passed: 65535 fits the 16 bits, but an unchecked 65536
// would be cut to 0.
uint16_t KySnapshotInitSize(const DOF_RAZEV_Types::OneControlAssignmentDataW& snapshot)
{
    return static_cast<uint16_t>(KyIsAlgorithmicValueType(snapshot.valueType) ? snapshot.virtualTableSize
                                                                              : snapshot.tableSize);
}
