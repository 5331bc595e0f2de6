// Field visitors that write, read and measure the records of DOF_RAZEV_Types.
// Each record lists its fields once (DOF_RAZEV_RECORD, RecordFields.h); the
// writer, the reader and the size computation all walk that one list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/HReader.h"
#include "framework/HWriter.h"
#include "framework/TString.h"

namespace DOF_RAZEV_Types {

// Every sequence starts with this marker ("\0SEQ") and a uint32 element count.
inline constexpr uint32_t kSequenceMarker = 0x00534551;
inline constexpr std::size_t kSequenceHeaderSize = 8;

// A record of this namespace: a name for error texts and one field list,
// visited by `record.Fields(visitor)`.
template <class R>
concept WireRecord = requires
{
    {
        R::kRecordName
        } -> std::convertible_to<const char*>;
};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

// ---------------------------------------------------------------------------
// Size on the wire.

class FieldSizer {
public:
    template <class... T>
    void operator()(const T&... values)
    {
        (Add(values), ...);
    }
    std::size_t Total() const { return total_; }

private:
    void Add(int32_t) { total_ += 4; }
    void Add(uint32_t) { total_ += 4; }
    void Add(float) { total_ += 4; }
    void Add(bool) { total_ += 1; }
    void Add(uint8_t) { total_ += 1; }
    void Add(const tString& text) { total_ += 4 + 2 * text.size(); }
    void Add(const std::vector<bool>& flags) { total_ += kSequenceHeaderSize + flags.size(); }
    void Add(const std::vector<uint8_t>& bytes) { total_ += kSequenceHeaderSize + bytes.size(); }
    template <class E>
    void Add(const std::vector<E>& items)
    {
        total_ += kSequenceHeaderSize;
        for (const E& item : items)
            Add(item);
    }
    template <class E, std::size_t N>
    void Add(const std::array<E, N>& items)
    {
        for (const E& item : items)
            Add(item);
    }
    template <WireRecord R>
    void Add(const R& record)
    {
        record.Fields(*this);
    }

    std::size_t total_ = 0;
};

// Bytes that `value` takes on the wire.
template <class T>
std::size_t WireSize(const T& value)
{
    FieldSizer sizer;
    sizer(value);
    return sizer.Total();
}

// The least number of bytes one element of type E can take: the size of its
// empty form. A sequence count is checked against this before anything is
// reserved, so a count can never promise more elements than the bytes left.
template <class E>
std::size_t MinWireSize()
{
    static const std::size_t size = WireSize(E{});
    return size != 0 ? size : 1;
}

// ---------------------------------------------------------------------------
// Writing.

class FieldWriter {
public:
    explicit FieldWriter(HWriter& writer) : writer_(writer) {}

    template <class... T>
    FieldWriter& operator()(const T&... values)
    {
        (Put(values), ...);
        return *this;
    }

private:
    void Put(int32_t value) { writer_.WriteInt32(value); }
    void Put(uint32_t value) { writer_.WriteUInt32(value); }
    void Put(float value) { writer_.WriteFloat(value); }
    void Put(bool value) { writer_.WriteBool(value); }
    void Put(uint8_t value) { writer_.WriteUInt8(value); }
    void Put(const tString& text) { writer_.WriteTString(text); }
    void PutSequenceHeader(std::size_t count)
    {
        writer_.WriteUInt32(kSequenceMarker);
        writer_.WriteUInt32(static_cast<uint32_t>(count));
    }
    void Put(const std::vector<bool>& flags)
    {
        PutSequenceHeader(flags.size());
        for (bool flag : flags)
            writer_.WriteBool(flag);
    }
    void Put(const std::vector<uint8_t>& bytes)
    {
        PutSequenceHeader(bytes.size());
        if (!bytes.empty())
            writer_.WriteBytes(bytes.data(), bytes.size());
    }
    template <class E>
    void Put(const std::vector<E>& items)
    {
        PutSequenceHeader(items.size());
        for (const E& item : items)
            Put(item);
    }
    template <class E, std::size_t N>
    void Put(const std::array<E, N>& items)
    {
        for (const E& item : items)
            Put(item);
    }
    template <WireRecord R>
    void Put(const R& record)
    {
        record.Fields(*this);
    }

    HWriter& writer_;
};

// ---------------------------------------------------------------------------
// Reading.

// Outcome of reading records from a packet.
enum class tRecordRead : int32_t {
    kOK = 0,
    kMissingMarker = 1,  // a sequence did not start with the marker; it reads as empty
    kTruncated = 2,      // the data ended inside a field; nothing further was read
    kCountTooLarge = 3,  // a sequence count promised more elements than bytes left
};

const char* RecordReadName(tRecordRead status);

// Reads records field by field from an HReader, never past the bytes that the
// reader holds. A missing sequence marker follows the wire rule (the four bytes
// stay consumed, the sequence is empty, reading goes on) but is an error;
// running out of data, or a count larger than the data left, stops all
// further reading. Status() and ErrorText() name the first fault, which also
// marks the HReader failed (HReader::Fail, reported once) so that the receiver
// drops the packet.
class RecordReader {
public:
    explicit RecordReader(HReader& reader) : reader_(reader) {}

    template <class... T>
    RecordReader& operator()(T&... values)
    {
        (Get(values), ...);
        return *this;
    }

    tRecordRead Status() const { return status_; }
    bool Ok() const { return status_ == tRecordRead::kOK; }
    // "<record>: <fault>", empty while Ok().
    const std::string& ErrorText() const { return errorText_; }

private:
    // True when n more bytes are there to read; otherwise stops reading.
    bool Take(std::size_t n, const char* what);
    void Fail(tRecordRead status, const std::string& detail);
    // Reads a sequence's marker and count; false when the sequence is absent
    // (missing marker) or reading stopped.
    bool ReadSequenceHeader(uint32_t& count, std::size_t minElementSize);

    void Get(int32_t& value)
    {
        if (Take(4, "int32"))
            reader_.ReadInt32(value);
    }
    void Get(uint32_t& value)
    {
        if (Take(4, "uint32"))
            reader_.ReadUInt32(value);
    }
    void Get(float& value)
    {
        if (Take(4, "float"))
            reader_.ReadFloat(value);
    }
    void Get(bool& value)
    {
        if (Take(1, "bool"))
            reader_.ReadBool(value);
    }
    void Get(uint8_t& value)
    {
        if (Take(1, "byte"))
            reader_.ReadUInt8(value);
    }
    void Get(tString& text);
    void Get(std::vector<bool>& flags);
    void Get(std::vector<uint8_t>& bytes);
    template <class E>
    void Get(std::vector<E>& items)
    {
        items.clear();
        uint32_t count = 0;
        if (!ReadSequenceHeader(count, MinWireSize<E>()))
            return;
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            E item{};  // fresh per element: texts never carry over between elements
            Get(item);
            if (stopped_)
                return;
            items.push_back(std::move(item));
        }
    }
    template <class E, std::size_t N>
    void Get(std::array<E, N>& items)
    {
        for (E& item : items)
            Get(item);
    }
    template <WireRecord R>
    void Get(R& record)
    {
        const char* outer = record_;
        record_ = R::kRecordName;
        record.Fields(*this);
        record_ = outer;
    }

    HReader& reader_;
    bool stopped_ = false;
    tRecordRead status_ = tRecordRead::kOK;
    std::string errorText_;
    const char* record_ = "argument";
};

}  // namespace DOF_RAZEV_Types
