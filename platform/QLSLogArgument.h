// QLS::CLogArgument: one typed value of a log call (type code plus value), and
// the table of argument types shared by the record writer and the formatter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace QLS {

// code, name, bytes written after the type byte (0: a string), default conversion
#define QLS_ARGUMENT_TYPES(X)   \
    X(4, Int8, 1, "%hd")        \
    X(5, Int16, 2, "%hd")       \
    X(6, Int32, 4, "%d")        \
    X(7, Int64, 8, "%lld")      \
    X(8, UInt8, 1, "%hu")       \
    X(9, UInt16, 2, "%hu")      \
    X(10, UInt32, 4, "%u")      \
    X(11, UInt64, 8, "%llu")    \
    X(12, Float, 4, "%f")       \
    X(13, Double, 8, "%g")      \
    X(14, Int64Low32, 8, "%d")  \
    X(15, Pointer, 8, "0x%llx") \
    X(16, String, 0, "%s")      \
    X(17, WideString, 0, "%S")  \
    X(18, WideString2, 0, "%S")

enum class ArgType : uint8_t {
#define QLS_ARG_ENUM(code, name, bytes, conversion) name = code,
    QLS_ARGUMENT_TYPES(QLS_ARG_ENUM)
#undef QLS_ARG_ENUM
};

struct ArgTypeInfo {
    bool known;
    uint8_t bytes;           // fixed value bytes; 0 for strings
    const char* conversion;  // default conversion
};

constexpr ArgTypeInfo GetArgTypeInfo(uint8_t code)
{
    switch (code) {
#define QLS_ARG_INFO(code, name, bytes, conversion) \
    case code:                                      \
        return {true, bytes, conversion};
        QLS_ARGUMENT_TYPES(QLS_ARG_INFO)
#undef QLS_ARG_INFO
        default:
            return {false, 0, ""};
    }
}

constexpr bool IsNarrowString(uint8_t code)
{
    return code == uint8_t(ArgType::String);
}
constexpr bool IsWideString(uint8_t code)
{
    return code == uint8_t(ArgType::WideString) || code == uint8_t(ArgType::WideString2);
}

// The text recorded for a null string pointer.
inline constexpr std::string_view kNullText = "<NULL>";

// A typed value built at the call site; strings are referenced, not copied,
// until the log call writes them into the calling thread's ring.
class CLogArgument {
public:
    uint8_t type = 0;
    union {
        uint64_t u;
        int64_t i;
        double d;
        const char* narrow;
        const char16_t* wide;
    } value{};
    size_t length = SIZE_MAX;  // string length when known, else zero-terminated

    CLogArgument() = default;

    template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T> CLogArgument(
        T v)  // NOLINT: implicit on purpose, log calls pass plain values
    {
        if constexpr (std::is_enum_v<T>) {
            *this = CLogArgument(static_cast<std::underlying_type_t<T>>(v));
        } else if constexpr (std::is_same_v<T, bool>) {
            Set(ArgType::UInt8, uint64_t{v});
        } else if constexpr (std::is_signed_v<T>) {
            constexpr ArgType k = sizeof(T) == 1   ? ArgType::Int8
                                  : sizeof(T) == 2 ? ArgType::Int16
                                  : sizeof(T) == 4 ? ArgType::Int32
                                                   : ArgType::Int64;
            type = uint8_t(k);
            value.i = v;
        } else {
            constexpr ArgType k = sizeof(T) == 1   ? ArgType::UInt8
                                  : sizeof(T) == 2 ? ArgType::UInt16
                                  : sizeof(T) == 4 ? ArgType::UInt32
                                                   : ArgType::UInt64;
            Set(k, uint64_t{v});
        }
    }
    CLogArgument(float v) : type(uint8_t(ArgType::Float)) { value.d = v; }
    CLogArgument(double v) : type(uint8_t(ArgType::Double)) { value.d = v; }
    CLogArgument(const void* p) : type(uint8_t(ArgType::Pointer)) { value.u = reinterpret_cast<uintptr_t>(p); }
    CLogArgument(std::nullptr_t) : CLogArgument(static_cast<const void*>(nullptr)) {}
    CLogArgument(const char* s) : type(uint8_t(ArgType::String)) { value.narrow = s; }
    CLogArgument(char* s) : CLogArgument(static_cast<const char*>(s)) {}
    CLogArgument(const std::string& s) : CLogArgument(std::string_view(s)) {}
    CLogArgument(std::string_view s) : type(uint8_t(ArgType::String)), length(s.size()) { value.narrow = s.data(); }
    CLogArgument(const char16_t* s) : type(uint8_t(ArgType::WideString)) { value.wide = s; }
    CLogArgument(char16_t* s) : CLogArgument(static_cast<const char16_t*>(s)) {}
    CLogArgument(const std::u16string& s) : CLogArgument(std::u16string_view(s)) {}
    CLogArgument(std::u16string_view s) : type(uint8_t(ArgType::WideString)), length(s.size())
    {
        value.wide = s.data();
    }

    // A 64-bit value printed by default through its low 32 bits.
    static CLogArgument Int64Low32(int64_t v) { return Raw(ArgType::Int64Low32, uint64_t(v)); }
    // The second kind of wide string.
    static CLogArgument WideString2(const char16_t* s)
    {
        CLogArgument a(s);
        a.type = uint8_t(ArgType::WideString2);
        return a;
    }
    // Any type code with a raw value (types outside the table carry no value).
    static CLogArgument Raw(ArgType t, uint64_t v) { return Raw(uint8_t(t), v); }
    static CLogArgument Raw(uint8_t t, uint64_t v)
    {
        CLogArgument a;
        a.type = t;
        a.value.u = v;
        return a;
    }

private:
    void Set(ArgType t, uint64_t v)
    {
        type = uint8_t(t);
        value.u = v;
    }
};

}  // namespace QLS
