/*
 * Writes batches of control records as a chunked byte stream and reads them back. A writer calls
 * WriteOpen, then WriteRecord once per record, then WriteClose; the count given to WriteOpen must
 * match the records written, or Read refuses the batch. Both directions take a kind's payload
 * fields and their order from the kPayloadFields table, so they cannot drift apart. Reading goes
 * through a bounds-checked Cursor, and a batch is accepted whole or not at all.
 */
#include "protocol/model/KyBatchLayout.h"

#include <cstring>

#include "protocol/core/CIFFHelper.h"

namespace KyBatchLayout {

namespace {

// The payload member a field names; numbers and texts walk the same table.
template <typename P>
auto* TextOf(P& payload, Field field)
{
    using Text = decltype(&payload.longText);
    // A null answer means the field is a number, which sends the callers on to their own switch.
    // The null is typed like the other returns because auto* needs one type, const or not as P is.
    switch (field) {
        case Field::kLongText:
            return &payload.longText;
        case Field::kEightCharText:
            return &payload.eightCharText;
        case Field::kFourCharText:
            return &payload.fourCharText;
        default:
            return Text{nullptr};
    }
}

// Calls visit(field) for every payload field of a written kind, in order.
template <typename Visit>
void ForEachField(uint8_t kind, Visit visit)
{
    // The table is indexed unchecked, so a caller must first make sure that kind is at most
    // kLastWrittenKind.
    const FieldList& list = kPayloadFields[kind];
    for (uint8_t i = 0; i < list.count; ++i)
        visit(list.fields[i]);
}

// A cursor over the bytes that arrived: every read is checked against what
// is left, and the first short read fails the cursor for good.
class Cursor {
public:
    Cursor(const uint8_t* data, std::size_t end) : data_(data), end_(end) {}

    bool Word(uint32_t& value)
    {
        // position_ never passes end_, so the difference cannot wrap below zero.
        if (failed_ || end_ - position_ < 4)
            return Fail();
        // Lowest byte first, whatever the machine's own order: 01 02 00 00 gives 513.
        value = uint32_t{data_[position_]} | uint32_t{data_[position_ + 1]} << 8 |
                uint32_t{data_[position_ + 2]} << 16 | uint32_t{data_[position_ + 3]} << 24;
        position_ += 4;
        return true;
    }
    bool Int(int32_t& value)
    {
        uint32_t word = 0;
        const bool ok = Word(word);
        value = static_cast<int32_t>(word);
        return ok;
    }
    bool Float(float& value)
    {
        uint32_t word = 0;
        const bool ok = Word(word);
        static_assert(sizeof value == sizeof word);
        std::memcpy(&value, &word, sizeof value);
        return ok;
    }
    // A wide string: its count of 16-bit units, then the units.
    bool Text(tString& text)
    {
        int32_t units = 0;
        // Halving what is left, rather than doubling units, keeps the test free of overflow: 3
        // units with 5 bytes left fail, since 5 / 2 is 2. It stands before the resize, so a wrong
        // count reserves nothing.
        if (!Int(units) || units < 0 || (end_ - position_) / 2 < static_cast<std::size_t>(units))
            return Fail();
        text.resize(static_cast<std::size_t>(units));
        for (std::size_t i = 0; i < text.size(); ++i, position_ += 2)
            text[i] = static_cast<char16_t>(data_[position_] | data_[position_ + 1] << 8);
        return true;
    }
    bool Expect(uint32_t wanted)
    {
        uint32_t value = 0;
        return Word(value) && value == wanted ? true : Fail();
    }
    std::size_t Position() const { return position_; }
    std::size_t Left() const { return end_ - position_; }
    bool Failed() const { return failed_; }

private:
    bool Fail()
    {
        failed_ = true;
        return false;
    }

    const uint8_t* data_;
    std::size_t end_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

bool ReadPayloadField(Cursor& cursor, Payload& payload, Field field)
{
    if (tString* text = TextOf(payload, field))
        return cursor.Text(*text);
    switch (field) {
        case Field::kInteger:
            return cursor.Int(payload.integer);
        case Field::kFirstFloat:
            return cursor.Float(payload.first);
        default:
            return cursor.Float(payload.second);
    }
}

bool ReadRecord(Cursor& cursor, Record& record)
{
    if (!cursor.Int(record.controlId) || !cursor.Int(record.primitiveId) || !cursor.Int(record.value) ||
        !cursor.Int(record.extra) || !cursor.Int(record.kind))
        return false;
    // Tested as a full integer before the cast to uint8_t below, which would turn 256 into kind 0.
    if (record.kind < 0 || record.kind > kLastWrittenKind || record.primitiveId < 0 ||
        record.primitiveId > kMaxPrimitiveId)
        return false;
    bool ok = true;
    // The walk cannot stop early, so ok makes the fields after a failed one do nothing.
    ForEachField(static_cast<uint8_t>(record.kind),
                 [&](Field field) { ok = ok && ReadPayloadField(cursor, record.payload, field); });
    return ok;
}

bool ReadAll(const uint8_t* data, std::size_t size, Batch& batch)
{
    if (data == nullptr || size < kPreambleSize + kClosingSize)
        return false;
    // The closing word stands in the last four bytes; the records end there.
    Cursor closing(data + size - kClosingSize, kClosingSize);
    if (!closing.Expect(kClosingWord))
        return false;
    Cursor cursor(data, size - kClosingSize);
    uint32_t listSize = 0;
    uint32_t count = 0;
    // The list size leaves out its own word and the id before it, 8 bytes: a batch with no records
    // has seven opening words and the closing one, 32 bytes, and states 24.
    if (!cursor.Expect(kListId) || !cursor.Word(listSize) || listSize != size - 8 || !cursor.Expect(kFormType) ||
        !cursor.Expect(kHeaderId) || !cursor.Expect(kHeaderSize) || !cursor.Word(batch.senderId) || !cursor.Word(count))
        return false;
    // Every record takes at least its fixed part: a count that the bytes
    // cannot hold is refused before anything is reserved.
    if (count > cursor.Left() / kRecordHeadSize)
        return false;
    batch.records.resize(count);
    for (Record& record : batch.records)
        if (!ReadRecord(cursor, record))
            return false;
    // Bytes left over after the last record do not fit the count, so the batch is refused.
    return cursor.Left() == 0;
}

void WritePayloadField(CIFFHelper& helper, const Payload* payload, Field field)
{
    // Without a payload the fields are still written, from a default Payload, since the reader
    // expects all fields of the kind.
    static const Payload kEmpty;
    const Payload& source = payload != nullptr ? *payload : kEmpty;
    if (const tString* text = TextOf(source, field)) {
        helper.WriteWString(*text);
        return;
    }
    switch (field) {
        case Field::kInteger:
            helper.WriteInt(source.integer);
            break;
        case Field::kFirstFloat:
            helper.WriteFloat(source.first);
            break;
        default:
            helper.WriteFloat(source.second);
            break;
    }
}

}  // namespace

void WriteOpen(CIFFHelper& helper, uint32_t senderId, int32_t count)
{
    // This outer chunk stays open for the records; WriteClose ends it.
    helper.BeginChunk(kListId, CIFFHelper::kPatchSize);
    helper.WriteInt(static_cast<int32_t>(kFormType));
    helper.BeginChunk(kHeaderId, kHeaderSize);
    helper.WriteInt(static_cast<int32_t>(senderId));
    helper.WriteInt(count);
    helper.EndChunk();
}

void WriteRecord(CIFFHelper& helper, int32_t controlId, int32_t primitiveId, int32_t value, int32_t extra, uint8_t kind,
                 const Payload* payload)
{
    helper.WriteInt(controlId);
    helper.WriteInt(primitiveId);
    helper.WriteInt(value);
    helper.WriteInt(extra);
    helper.WriteInt(kind);
    if (kind <= kLastWrittenKind)
        ForEachField(kind, [&](Field field) { WritePayloadField(helper, payload, field); });
}

void WriteClose(CIFFHelper& helper)
{
    // Written before the chunk ends, so that the list size covers it, as ReadAll expects.
    helper.WriteInt(static_cast<int32_t>(kClosingWord));
    helper.EndChunk();
}

bool Read(const uint8_t* data, std::size_t size, Batch& batch)
{
    batch.records.clear();
    batch.senderId = 0;
    if (ReadAll(data, size, batch))
        return true;
    // ReadAll may have stored a sender and some records before it failed; the caller gets none of
    // them.
    batch.records.clear();
    batch.senderId = 0;
    return false;
}

}  // namespace KyBatchLayout
