// QLS::CLogFormatter: turns the format text and typed arguments of one record
// into message text on the collection thread. Every value is formatted with a
// conversion rebuilt from its own type, so a format text never makes the
// formatter read anything but the recorded bytes; "%n" is never honoured.
#pragma once

#include "platform/CCircularBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace QLS {

// Reads the fields of records out of a ring; a short read marks it failed.
class CRingReader {
public:
    explicit CRingReader(CCircularBuffer& ring) : m_ring(ring) {}
    bool Bytes(void* destination, uint32_t count);
    uint64_t Number(int bytes);  // little-endian, zero-extended
    uint8_t U8() { return uint8_t(Number(1)); }
    uint32_t U32() { return uint32_t(Number(4)); }
    bool Failed() const { return m_failed; }

private:
    CCircularBuffer& m_ring;
    bool m_failed = false;
};

class CLogFormatter {
public:
    CLogFormatter();
    // Reads the format and arguments of one record (the part after its tags)
    // and returns the message; the text is built only when enabled.
    const std::string& FormatMessage(bool enabled, CRingReader& reader);

    // One value as the formatter reads it back from a record.
    struct Value {
        uint8_t type = 0;
        uint64_t bits = 0;    // integers sign- or zero-extended, pointers, float bits
        std::string narrow;   // type 16
        std::u16string wide;  // types 17 and 18
    };

private:
    bool ReadValue(CRingReader& reader, Value& value);
    void AppendLiteral(std::string_view text);
    void AppendValue(std::string_view conversion, const Value& value);
    bool AppendConverted(std::string_view conversion, const Value& value);

    std::string m_message;
    std::string m_text;
    Value m_value;
    std::string m_buffer;  // 65536 bytes for one formatted piece
};

}  // namespace QLS
