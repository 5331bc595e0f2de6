// Layout of one QLS log record in a context's ring (little-endian, no padding):
// marker, sequence, seconds, microseconds, depth, tag count, tags, format kind,
// format text, argument count, then each argument as type byte and value.
#pragma once

#include "platform/QLSLogArgument.h"

#include <cstdint>
#include <string_view>

namespace QLS {

inline constexpr uint8_t kRecordMarker = 0;
inline constexpr uint8_t kFormatInline = 1;
inline constexpr uint32_t kMaxStringLength = 0xFFFF;  // 16-bit length field
inline constexpr std::string_view kDroppedText = "*** QLSOG DROPPED MESSAGE(S) ***";

// marker + sequence + seconds + microseconds + depth + tag count
inline constexpr uint32_t kRecordHeadBytes = 1 + 4 + 4 + 4 + 1 + 1;

// Characters of a string argument as recorded: null pointers become "<NULL>",
// longer texts are cut at the 16-bit limit of the length field.
inline uint32_t RecordedLength(const CLogArgument& a)
{
    size_t n = a.length;
    if (IsNarrowString(a.type)) {
        if (a.value.narrow == nullptr)
            return uint32_t(kNullText.size());
        if (n == SIZE_MAX)
            n = std::char_traits<char>::length(a.value.narrow);
    } else {
        if (a.value.wide == nullptr)
            return uint32_t(kNullText.size());
        if (n == SIZE_MAX)
            n = std::char_traits<char16_t>::length(a.value.wide);
    }
    return n > kMaxStringLength ? kMaxStringLength : uint32_t(n);
}

// Bytes that one argument occupies in a record, its type byte included.
inline uint32_t ArgumentBytes(const CLogArgument& a)
{
    if (IsNarrowString(a.type))
        return 1 + 2 + RecordedLength(a);
    if (IsWideString(a.type))
        return 1 + 2 + 2 * RecordedLength(a);
    return 1 + GetArgTypeInfo(a.type).bytes;
}

}  // namespace QLS
