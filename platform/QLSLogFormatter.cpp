/*
 * Turns one record's format text and arguments, read in order from a ring, into the printed
 * message. FormatMessage walks the text, pairs each conversion with the next stored value and
 * hands both to AppendValue, which tries AppendConverted and falls back on the value's own type.
 * The recorded text never reaches printf whole: each conversion is taken apart, checked against
 * the stored type and rebuilt. Arguments are read even for a disabled message, so that the reader
 * moves past them. The working buffers are members reused by each call, so a formatter serves one
 * caller at a time.
 */
#include "platform/QLSLogFormatter.h"

#include "platform/KyText.h"
#include "platform/QLSLogArgument.h"
#include "platform/QLSLogRecord.h"

#include <cstdio>
#include <cstring>

namespace QLS {

namespace {

// Largest width or precision passed on; m_buffer has one byte more, so a field padded this wide
// still fits with its terminator.
constexpr size_t kPieceLimit = 65535;
// The "n" is listed so that "%n" is taken as a whole conversion and uses up its argument, although
// it is never printed as one.
constexpr std::string_view kConversionLetters = "cCdiouxXeEfgGnpsS";
constexpr std::string_view kBadFormat = "<BAD FORMAT STRING>";
constexpr std::string_view kBadArgument = "<BAD ARG> I'm horribly confused";

enum class Length { None, Char, Short, Long64, Int32, Wide };

// One conversion of a format text taken apart: flags, width, precision, length
// modifier and letter. Star widths and unknown characters make it invalid.
struct Conversion {
    bool valid = false;
    std::string flags;
    // Here and in precision, -1 means not given; 0 is a real value, as in "%.0f".
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    char letter = 0;
};

// Reads decimal digits at i and leaves i on the first character that is not one. Digits past the
// limit are still consumed but no longer added, so n cannot overflow: "70000" reaches 70000 and
// returns 65535. No digits give 0, which makes "%.f" the same as "%.0f".
int ReadCount(std::string_view body, size_t& i)
{
    long n = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
        if (n < long(kPieceLimit))
            n = n * 10 + (body[i] - '0');
        ++i;
    }
    return int(n > long(kPieceLimit) ? kPieceLimit : n);
}

// conversion: "%" ... letter
Conversion ParseConversion(std::string_view conversion)
{
    Conversion c;
    c.letter = conversion.back();
    const std::string_view body = conversion.substr(1, conversion.size() - 2);
    size_t i = 0;
    // Flags go first so that a leading zero counts as a flag: "%05d" gives flags "0" and width 5.
    while (i < body.size() && std::string_view("-+ #0").find(body[i]) != std::string_view::npos)
        c.flags += body[i++];
    if (i < body.size() && body[i] >= '0' && body[i] <= '9')
        c.width = ReadCount(body, i);
    if (i < body.size() && body[i] == '.') {
        ++i;
        c.precision = ReadCount(body, i);
    }
    const std::string_view rest = body.substr(i);
    static constexpr struct {
        std::string_view text;
        Length length;
    } kModifiers[] = {
        {"", Length::None},     {"hh", Length::Char},  {"h", Length::Short},  {"l", Length::Long64},
        {"ll", Length::Long64}, {"L", Length::Long64}, {"q", Length::Long64}, {"j", Length::Long64},
        {"z", Length::Long64},  {"t", Length::Long64}, {"I", Length::Long64}, {"I64", Length::Long64},
        {"I32", Length::Int32}, {"w", Length::Wide},
    };
    // All that remains between the precision and the letter must equal one modifier. In "%*d" the
    // rest is "*", which matches none, so the conversion stays invalid.
    for (const auto& m : kModifiers) {
        if (rest == m.text) {
            c.length = m.length;
            c.valid = true;
        }
    }
    return c;
}

bool IsIntegerType(uint8_t t)
{
    return (t >= uint8_t(ArgType::Int8) && t <= uint8_t(ArgType::UInt64)) || t == uint8_t(ArgType::Int64Low32) ||
           t == uint8_t(ArgType::Pointer);
}
bool IsFloatType(uint8_t t)
{
    return t == uint8_t(ArgType::Float) || t == uint8_t(ArgType::Double);
}

// The integer as a call with this length modifier would have passed it.
uint64_t Narrow(uint64_t v, Length length, bool isSigned)
{
    switch (length) {
        case Length::Char:
            return isSigned ? uint64_t(int64_t(int8_t(v))) : uint64_t(uint8_t(v));
        case Length::Short:
            return isSigned ? uint64_t(int64_t(int16_t(v))) : uint64_t(uint16_t(v));
        case Length::Long64:
            return v;
        // No modifier, I32 and w all mean a 32-bit int here; this is also what cuts an Int64Low32
        // value to its low half under its default "%d".
        default:
            return isSigned ? uint64_t(int64_t(int32_t(v))) : uint64_t(uint32_t(v));
    }
}

double AsDouble(const CLogFormatter::Value& v)
{
    // A Float was recorded as the four bytes of a float, so its bits must be read back as a float
    // before widening.
    if (v.type == uint8_t(ArgType::Float)) {
        float f;
        const uint32_t bits = uint32_t(v.bits);
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double d;
    std::memcpy(&d, &v.bits, 8);
    return d;
}

// Rebuilds a printf conversion from the parsed parts, leaving out the flags in dropFlags. The tail
// replaces the recorded modifier and letter, so it must match the C type the caller passes to
// snprintf.
std::string Spec(const Conversion& c, std::string_view dropFlags, bool precision, std::string_view tail)
{
    std::string s = "%";
    for (char f : c.flags)
        if (dropFlags.find(f) == std::string_view::npos)
            s += f;
    if (c.width >= 0)
        s += std::to_string(c.width);
    if (precision && c.precision >= 0) {
        s += '.';
        s += std::to_string(c.precision);
    }
    s += tail;
    return s;
}

}  // namespace

// A short read sets m_failed for good: later reads return false without touching the ring, so a
// caller may read several items and test Failed() once.
bool CRingReader::Bytes(void* destination, uint32_t count)
{
    if (m_failed)
        return false;
    uint32_t n = count;
    m_ring.Read(destination, n);
    if (n != count)
        m_failed = true;
    return !m_failed;
}

// Assembles little-endian bytes, the last one being the highest: 34 12 gives 0x1234. A failed read
// gives 0, so a string length read that way is empty. At most 8 bytes.
uint64_t CRingReader::Number(int bytes)
{
    uint8_t b[8] = {};
    if (!Bytes(b, uint32_t(bytes)))
        return 0;
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

CLogFormatter::CLogFormatter()
{
    m_buffer.resize(kPieceLimit + 1);
}

bool CLogFormatter::ReadValue(CRingReader& reader, Value& v)
{
    v.type = reader.U8();
    v.bits = 0;
    const ArgTypeInfo info = GetArgTypeInfo(v.type);
    // An unknown type was written without value bytes, so the reader already stands at the next
    // argument.
    if (!info.known)
        return false;
    if (IsNarrowString(v.type)) {
        v.narrow.resize(reader.Number(2));
        reader.Bytes(v.narrow.data(), uint32_t(v.narrow.size()));
        v.narrow.resize(std::strlen(v.narrow.c_str()));  // ends at its first zero
    } else if (IsWideString(v.type)) {
        v.wide.resize(reader.Number(2));
        reader.Bytes(v.wide.data(), uint32_t(2 * v.wide.size()));
        v.wide.resize(std::char_traits<char16_t>::length(v.wide.c_str()));
    } else {
        v.bits = reader.Number(info.bytes);
        // Moves the value's top bit to bit 63 so that the shift back copies the sign: an Int8 of
        // -1 arrives as 0xFF, is shifted by 56 and becomes -1 in 64 bits.
        const int shift = 64 - 8 * info.bytes;
        if (v.type >= uint8_t(ArgType::Int8) && v.type <= uint8_t(ArgType::Int32))
            v.bits = uint64_t(int64_t(v.bits << shift) >> shift);
    }
    return true;
}

// Literal text as printf prints it without arguments: "%%" gives "%"; any
// other "%" is copied as it stands and never read as a conversion.
void CLogFormatter::AppendLiteral(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        m_message += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
            ++i;
    }
}

// Formats the value with the conversion when the two fit; false otherwise.
bool CLogFormatter::AppendConverted(std::string_view conversion, const Value& v)
{
    if (conversion.size() < 2)
        return false;
    const Conversion c = ParseConversion(conversion);
    if (!c.valid)
        return false;
    char* out = m_buffer.data();
    const size_t size = m_buffer.size();
    int n = -1;
    const char letter = c.letter;
    const bool wideText = letter == 'S' || letter == 'C' || c.length == Length::Long64 || c.length == Length::Wide;
    if (std::string_view("diouxX").find(letter) != std::string_view::npos) {
        if (!IsIntegerType(v.type))
            return false;
        const bool isSigned = letter == 'd' || letter == 'i';
        // The value is first cut to the width the modifier names, then always printed through
        // "ll", so the argument matches the specification. With "%-5hhd" and 300, Narrow gives 44
        // and the specification becomes "%-5lld".
        const uint64_t x = Narrow(v.bits, c.length, isSigned);
        const std::string spec = Spec(c, "", true, std::string("ll") + letter);
        n = isSigned ? std::snprintf(out, size, spec.c_str(), static_cast<long long>(x))
                     : std::snprintf(out, size, spec.c_str(), static_cast<unsigned long long>(x));
    } else if (letter == 'c' || letter == 'C') {
        if (!IsIntegerType(v.type))
            return false;
        std::string text;
        if (wideText)
            text = KyNarrowString(std::u16string(1, char16_t(v.bits)));
        else
            text.assign(1, char(v.bits));
        // The character goes out as a string, so width and "-" still work; the flags dropped here
        // have no defined meaning for "%s".
        n = std::snprintf(out, size, Spec(c, "+ #0", false, "s").c_str(), text.c_str());
    } else if (std::string_view("eEfgG").find(letter) != std::string_view::npos) {
        if (!IsFloatType(v.type))
            return false;
        n = std::snprintf(out, size, Spec(c, "", true, std::string(1, letter)).c_str(), AsDouble(v));
    } else if (letter == 'p') {
        if (v.type != uint8_t(ArgType::Pointer))
            return false;
        n = std::snprintf(out, size, Spec(c, "+ #0", false, "p").c_str(), reinterpret_cast<void*>(uintptr_t(v.bits)));
    } else if (letter == 's' || letter == 'S') {
        std::string text;
        if (wideText && IsWideString(v.type)) {
            std::u16string_view w = v.wide;
            if (c.precision >= 0 && size_t(c.precision) < w.size()) {
                size_t keep = size_t(c.precision);
                if (keep > 0 && w[keep - 1] >= 0xD800 && w[keep - 1] <= 0xDBFF)
                    --keep;  // never split a surrogate pair
                w = w.substr(0, keep);
            }
            text = KyNarrowString(std::u16string(w));
            // The precision was already applied above in UTF-16 units; given to printf it would
            // count bytes of the narrowed text instead.
            n = std::snprintf(out, size, Spec(c, "+ #0", false, "s").c_str(), text.c_str());
        } else if (!wideText && IsNarrowString(v.type)) {
            n = std::snprintf(out, size, Spec(c, "+ #0", true, "s").c_str(), v.narrow.c_str());
        } else {
            return false;
        }
    } else {
        return false;  // "%n" and anything else never reach printf
    }
    // snprintf returns the length it wanted, which can exceed the buffer; only the size - 1
    // characters really written are appended.
    if (n > 0)
        m_message.append(out, size_t(n) < size ? size_t(n) : size - 1);
    return true;
}

void CLogFormatter::AppendValue(std::string_view conversion, const Value& v)
{
    if (AppendConverted(conversion, v))
        return;
    // The conversion does not fit the value: print the value by its own type.
    const std::string_view fallback = GetArgTypeInfo(v.type).conversion;
    // Needs a type that ReadValue accepted: its default conversion then contains a "%". For a
    // Pointer, "0x%llx" is split into the literal "0x" and the conversion "%llx".
    const size_t percent = fallback.find('%');
    AppendLiteral(fallback.substr(0, percent));
    AppendConverted(fallback.substr(percent), v);
}

// The returned reference is to m_message and holds its text only until the next call.
const std::string& CLogFormatter::FormatMessage(bool enabled, CRingReader& reader)
{
    m_message.clear();
    const uint8_t kind = reader.U8();
    if (kind == kFormatInline) {
        m_text.resize(reader.Number(2));
        reader.Bytes(m_text.data(), uint32_t(m_text.size()));
        m_text.resize(std::strlen(m_text.c_str()));
    } else {
        m_text = kBadFormat;
    }
    // The count byte is read as signed, so a value above 127 is negative and treated as no
    // arguments.
    const int count = int8_t(reader.U8());
    const std::string_view text = m_text;
    if (count <= 0) {
        if (enabled)
            AppendLiteral(text);
        return m_message;
    }

    size_t position = 0;
    bool listing = false;
    for (int i = 0; i < count && !reader.Failed(); ++i) {
        std::string_view conversion;
        if (!listing) {
            // The next "%" that is not escaped by a backslash or doubled, then
            // the first conversion letter after it.
            size_t percent = position;
            for (; percent < text.size(); ++percent) {
                if (text[percent] != '%')
                    continue;
                if (percent > 0 && text[percent - 1] == '\\')
                    continue;
                if (percent + 1 < text.size() && text[percent + 1] == '%') {
                    ++percent;
                    continue;
                }
                break;
            }
            const size_t letter =
                percent < text.size() ? text.find_first_of(kConversionLetters, percent + 1) : std::string_view::npos;
            // The text has no conversion left for this value, so it and the following ones are
            // listed in parentheses: "x=%d" with 5 and 7 gives "x=5 (7) ". Moving position to the
            // end keeps the tail from being printed again below.
            if (letter == std::string_view::npos) {
                if (enabled) {
                    AppendLiteral(text.substr(position));
                    m_message += " (";
                }
                listing = true;
                position = text.size();
            } else {
                if (enabled)
                    AppendLiteral(text.substr(position, percent - position));
                conversion = text.substr(percent, letter + 1 - percent);
                position = letter + 1;
            }
        }
        if (!ReadValue(reader, m_value)) {
            m_message += kBadArgument;
        } else if (enabled) {
            // An empty conversion makes AppendValue use the value's own type. With "%*d" and an
            // Int32 of 5, the text is shown as written and the value follows: "%*d5".
            const Conversion parsed = listing ? Conversion{} : ParseConversion(conversion);
            if (!listing && !parsed.valid)
                m_message += conversion;  // not a conversion after all: shown as written
            AppendValue(listing || !parsed.valid ? std::string_view() : conversion, m_value);
        }
        if (enabled && listing && i + 1 < count)
            m_message += ", ";
    }
    if (enabled && position < text.size()) {
        std::string rest(text.substr(position));
        // A "%" in the text after the last value is shown as "_" in a note: "a %d b %d" with only
        // 5 gives "a 5[extra format arguments:  b _d ]".
        if (rest.find('%') != std::string::npos) {
            for (char& ch : rest)
                if (ch == '%')
                    ch = '_';
            m_message += "[extra format arguments: " + rest + " ]";
        } else {
            m_message += rest;
        }
    }
    if (enabled && listing)
        m_message += ") ";
    return m_message;
}

}  // namespace QLS
