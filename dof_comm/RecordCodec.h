// Field visitors that write, read and measure the records of DOF_RAZEV_Types.
// Each record lists its fields once (KYDOF_RECORD, RecordFields.h); the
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
#include "platform/TString.h"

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
    void Add(uint64_t) { total_ += 8; }
    void Add(const tString& text) { total_ += 4 + 2 * text.size(); }
    void Add(const std::string& text) { total_ += 4 + text.size(); }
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
    void Put(uint64_t value) { writer_.WriteUInt64(value); }
    void Put(const tString& text) { writer_.WriteTString(text); }
    void Put(const std::string& text) { writer_.WriteString(text); }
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

// ---------------------------------------------------------------------------
// Resetting in place. Both keep the storage of texts and sequences where they
// can, so that a value read again and again into the same object allocates
// only while it grows.

// Zero or empty: numbers 0, texts and sequences empty, records field by field.
class FieldResetter {
public:
    template <class... T>
    void operator()(T&... values)
    {
        (Reset(values), ...);
    }

private:
    template <class T>
    requires std::is_arithmetic_v<T>
    void Reset(T& value) { value = T{}; }
    void Reset(std::string& text) { text.clear(); }
    void Reset(tString& text) { text.clear(); }
    template <class E>
    void Reset(std::vector<E>& items)
    {
        items.clear();
    }
    template <class E, std::size_t N>
    void Reset(std::array<E, N>& items)
    {
        for (E& item : items)
            Reset(item);
    }
    template <WireRecord R>
    void Reset(R& record)
    {
        record.Fields(*this);
    }
};

template <class T>
void ResetValue(T& value)
{
    FieldResetter{}(value);
}

// Empties the texts of a value (at every depth outside sequences, which the
// reader overwrites element by element) and leaves the rest: what a value
// must look like before it is read, since a text of byte count 0 on the wire
// leaves its destination as it was.
class TextEmptier {
public:
    template <class... T>
    void operator()(T&... values)
    {
        (Empty(values), ...);
    }

private:
    template <class T>
    requires std::is_arithmetic_v<T>
    void Empty(T&) {}
    void Empty(std::string& text) { text.clear(); }
    void Empty(tString& text) { text.clear(); }
    template <class E>
    void Empty(std::vector<E>&)
    {}
    template <class E, std::size_t N>
    void Empty(std::array<E, N>& items)
    {
        for (E& item : items)
            Empty(item);
    }
    template <WireRecord R>
    void Empty(R& record)
    {
        record.Fields(*this);
    }
};

template <class T>
void EmptyTexts(T& value)
{
    TextEmptier{}(value);
}

// Reads records field by field from an HReader, never past the bytes that the
// reader holds. A missing sequence marker follows the wire rule (the four bytes
// stay consumed, the sequence is empty, reading goes on) but is an error;
// running out of data, or a count larger than the data left, stops all
// further reading. Status() and ErrorText() name the first fault, which also
// marks the HReader failed (HReader::Fail, reported once) so that the receiver
// drops the packet.
//
// Every value given is overwritten: with what the input holds, or, from the
// value where reading stopped on, with zero or empty. A text of byte count 0
// leaves its destination as it was (EmptyTexts first for a fresh value). The
// elements of a sequence are read into the elements already there, each
// starting afresh, so that reading into the same objects again reuses their
// storage.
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
    // True once running out of data or an oversized count ended the reading.
    bool Stopped() const { return stopped_; }
    // "<record>: <fault>", empty while Ok().
    const std::string& ErrorText() const { return errorText_; }

private:
    // True when n more bytes are there to read; otherwise stops reading.
    bool Take(std::size_t n, const char* what);
    void Fail(tRecordRead status, const std::string& detail);
    // Reads a sequence's marker and count; false when the sequence is absent
    // (missing marker) or reading stopped.
    bool ReadSequenceHeader(uint32_t& count, std::size_t minElementSize);

#define KYDOF_READ_SCALAR(Name, Type, Size, Text) \
    void Get(Type& value)                         \
    {                                             \
        if (Take(Size, Text))                     \
            reader_.Read##Name(value);            \
        else                                      \
            value = Type{};                       \
    }
    KYDOF_READ_SCALAR(Int32, int32_t, 4, "int32")
    KYDOF_READ_SCALAR(UInt32, uint32_t, 4, "uint32")
    KYDOF_READ_SCALAR(Float, float, 4, "float")
    KYDOF_READ_SCALAR(Bool, bool, 1, "bool")
    KYDOF_READ_SCALAR(UInt8, uint8_t, 1, "byte")
    KYDOF_READ_SCALAR(Int8, int8_t, 1, "int8")
    KYDOF_READ_SCALAR(UInt16, uint16_t, 2, "uint16")
    KYDOF_READ_SCALAR(Int16, int16_t, 2, "int16")
    KYDOF_READ_SCALAR(UInt64, uint64_t, 8, "uint64")
    KYDOF_READ_SCALAR(Int64, int64_t, 8, "int64")
    KYDOF_READ_SCALAR(Double, double, 8, "double")
#undef KYDOF_READ_SCALAR
    void Get(tString& text);
    void Get(std::string& text);
    void Get(std::vector<bool>& flags);
    void Get(std::vector<uint8_t>& bytes);
    template <class E>
    void Get(std::vector<E>& items)
    {
        uint32_t count = 0;
        if (!ReadSequenceHeader(count, MinWireSize<E>())) {
            items.clear();
            return;
        }
        items.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            EmptyTexts(items[i]);  // each element starts afresh
            Get(items[i]);
            if (stopped_) {
                items.resize(i);  // only whole elements stay
                return;
            }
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
    // Reads a text's byte count, checked against the data left; false (the
    // text emptied) when reading stopped.
    template <class Text>
    bool TextCount(Text& text, uint32_t& byteCount);

    HReader& reader_;
    bool stopped_ = false;
    tRecordRead status_ = tRecordRead::kOK;
    std::string errorText_;
    const char* record_ = "argument";
};

}  // namespace DOF_RAZEV_Types
