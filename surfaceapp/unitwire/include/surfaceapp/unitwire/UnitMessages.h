// UnitWire: the one description of the unit wire protocol (every message
// type with its length and its fields), and what is derived from it: the
// length rule, the zero-filled big-endian builder and the field reader that
// both the link and any stand-in unit use.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace UnitWire {

inline constexpr uint32_t kTypeCount = 28;
// The bytes of a variable-length message that carry its total length.
inline constexpr uint32_t kSizeHeader = 8;
// The longest header any builder writes (and the longest message read whole).
inline constexpr uint32_t kMaxHeader = 80;

enum class FieldKind : uint8_t {
    Unsigned,     // big-endian unsigned integer of 1, 2 or 4 bytes
    Signed,       // big-endian two's complement of 1, 2 or 4 bytes, sign-extended on reading
    Bytes,        // raw bytes, copied up to the width, the rest zero
    Text,         // at most width - 1 bytes and a zero byte, the rest zero
    TotalLength,  // bytes 4-7 of a variable-length message, filled by the builder
};

struct Field {
    const char* name;
    uint8_t offset;
    uint8_t width;
    FieldKind kind;
};

struct MessageShape {
    const char* label;  // nullptr: the type stands in the length table only
    uint32_t length;    // fixed length, or the minimum of a variable-length type
    bool variable;      // bytes 4-7 hold the total length
    uint32_t header;    // bytes a builder writes (a payload may follow)
    std::span<const Field> fields;
};

// The shape of a type; a type of 28 or more has the empty shape (length 0).
const MessageShape& Shape(uint8_t type);

// The length rule over the first bytes of a message: the total length, or 0
// when it cannot be told (type 28 or more; fewer than 8 bytes of a
// variable-length type; or a total length of 0 under a minimum of 0).
uint32_t MessageLength(const uint8_t* bytes, uint32_t available);

// The field of a type by name; nullptr when there is none.
const Field* FindField(uint8_t type, std::string_view name);

// A field value for the builder: a number, or bytes (text for Text fields).
struct Value {
    Value(int64_t n) : number(n) {}
    Value(std::span<const uint8_t> b) : bytes(b) {}
    Value(std::string_view text) : bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()) {}
    int64_t number = 0;
    std::span<const uint8_t> bytes;
};

// A built header: at most 80 bytes, never allocated.
class Frame {
public:
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    uint32_t size() const { return size_; }
    std::span<const uint8_t> span() const { return {bytes_.data(), size_}; }

private:
    friend Frame BuildFrom(uint8_t, std::span<const Value>, uint32_t);
    std::array<uint8_t, kMaxHeader> bytes_{};
    uint32_t size_ = 0;
};

// Builds the header of a message of the given type: zero-filled, the type
// byte, then the values in field order (TotalLength fields are skipped in
// the list and filled with header + payloadLength). Missing values stay
// zero, surplus ones are ignored. An unknown type gives an empty frame.
Frame BuildFrom(uint8_t type, std::span<const Value> values, uint32_t payloadLength = 0);
inline Frame Build(uint8_t type, std::initializer_list<Value> values, uint32_t payloadLength = 0)
{
    return BuildFrom(type, std::span<const Value>(values.begin(), values.size()), payloadLength);
}

// Reads a numeric field of a message whose bytes reach at least the
// field's end (Unsigned, Signed and TotalLength fields; 0 for the others).
int64_t ReadNumber(const Field& field, const uint8_t* message);

// Writes a numeric field into a message (big-endian, cut to its width).
void WriteNumber(const Field& field, uint8_t* message, int64_t value);

// The numeric fields of a message in field order (Bytes and Text fields
// leave a 0 in their place).
std::array<int64_t, 12> ReadNumbers(uint8_t type, const uint8_t* message);

}  // namespace UnitWire
