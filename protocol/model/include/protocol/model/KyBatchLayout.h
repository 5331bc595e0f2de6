// KyBatchLayout: the byte layout of a processor batch (the octets of node
// methods 0 and 1), described once and walked by both the writer and the
// checked reader.
//
// A batch is a list chunk "TSIL" of form "lean": a header chunk "hean" of 8
// bytes (sender id, record count), the records as bare little-endian values,
// then the closing word 0x00440044. A record is control id, primitive id,
// value (the index), extra and kind, each a 32-bit integer, followed by the
// payload of its kind, taken field by field from kPayloadFields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/TString.h"

class CIFFHelper;

namespace KyBatchLayout {

// Chunk ids and form type as 32-bit little-endian numbers: the bytes
// "TSIL", "lean" and "hean" on the stream.
constexpr uint32_t kListId = 0x4C495354;
constexpr uint32_t kFormType = 0x6E61656C;
constexpr uint32_t kHeaderId = 0x6E616568;
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kClosingWord = 0x00440044;
// List id, list size, form type, header id, header size, sender id, count.
constexpr std::size_t kPreambleSize = 28;
constexpr std::size_t kClosingSize = 4;
// The fixed part of every record: five 32-bit integers.
constexpr std::size_t kRecordHeadSize = 20;
// A batch's records end at or before this offset; a single record longer
// than that goes out alone.
constexpr int32_t kRecordLimit = 1400;
constexpr int32_t kMaxPrimitiveId = 100;

enum Kind : uint8_t {
    kIndex = 0,
    kAlgorithmicInt = 1,
    kAlgorithmicFloat = 2,
    kAlgorithmicTexts = 3,
    kDrawPoint = 4,
    kClearPoint = 5,
    kTextsAt = 6,
    // Queue only: written as a kIndex record followed by a kTextsAt record.
    kIndexAndTexts = 7,
};
constexpr uint8_t kLastWrittenKind = kTextsAt;
constexpr uint8_t kLastQueuedKind = kIndexAndTexts;

// The values a record's payload may carry; also the primitive's batch link
// extension (texts and numbers of its last queued change).
struct Payload {
    tString longText;
    tString eightCharText;
    tString fourCharText;
    int32_t integer = 0;
    float first = 0.0F;
    float second = 0.0F;

    bool operator==(const Payload&) const = default;
};

enum class Field : uint8_t { kLongText, kEightCharText, kFourCharText, kInteger, kFirstFloat, kSecondFloat };

struct FieldList {
    std::array<Field, 4> fields{};
    uint8_t count = 0;
};

// The payload fields of each written kind, in stream order.
constexpr std::array<FieldList, kLastWrittenKind + 1> kPayloadFields = {{
    {{}, 0},  // index change
    {{Field::kLongText, Field::kEightCharText, Field::kFourCharText, Field::kInteger}, 4},
    {{Field::kLongText, Field::kEightCharText, Field::kFourCharText, Field::kFirstFloat}, 4},
    {{Field::kLongText, Field::kEightCharText, Field::kFourCharText}, 3},
    {{Field::kFirstFloat, Field::kSecondFloat}, 2},
    {{}, 0},  // graph clear point
    {{Field::kLongText, Field::kEightCharText, Field::kFourCharText}, 3},
}};

// One decoded (or to be written) record.
struct Record {
    int32_t controlId = 0;
    int32_t primitiveId = 0;
    int32_t value = 0;
    int32_t extra = 0;
    int32_t kind = 0;
    Payload payload;

    bool operator==(const Record&) const = default;
};

struct Batch {
    uint32_t senderId = 0;
    std::vector<Record> records;
};

// Writing, over a counting or a memory stream. The payload may be null: the
// kind's texts are then empty and its numbers 0.
void WriteOpen(CIFFHelper& helper, uint32_t senderId, int32_t count);
void WriteRecord(CIFFHelper& helper, int32_t controlId, int32_t primitiveId, int32_t value, int32_t extra, uint8_t kind,
                 const Payload* payload);
void WriteClose(CIFFHelper& helper);

// Reads a whole batch. Every length, count, kind and id is checked against
// the bytes that arrived: ids, sizes and the closing word in their places,
// the count equal to the records that follow, every record of a written
// kind with a primitive id of 0 to 100, every string inside the bytes, nothing left over. False, with batch emptied,
// for anything else: a malformed batch yields no record at all. Takes
// memory only for what the bytes hold.
bool Read(const uint8_t* data, std::size_t size, Batch& batch);
inline bool Read(const std::vector<uint8_t>& bytes, Batch& batch)
{
    return Read(bytes.data(), bytes.size(), batch);
}

}  // namespace KyBatchLayout
