#include "platform/KyUtfConvert.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char32_t kHighFirst = 0xD800, kLowFirst = 0xDC00, kLowLast = 0xDFFF;

bool IsSurrogate(char32_t c)
{
    return c >= kHighFirst && c <= kLowLast;
}
bool IsHigh(char32_t c)
{
    return c >= kHighFirst && c < kLowFirst;
}
bool IsLow(char32_t c)
{
    return c >= kLowFirst && c <= kLowLast;
}

// Length of the sequence a lead byte opens; 0 when it cannot open one.
int SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The allowed range of the byte after a lead byte; later bytes are 80..BF.
// These limits rule out overlong forms and values above U+10FFFF. Encoded
// surrogates (ED A0..BF) are allowed here and judged by the caller.
void SecondByteRange(uint8_t lead, uint8_t& low, uint8_t& high)
{
    low = 0x80;
    high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
}

// Writes one code point as one UTF-16 unit or a surrogate pair; false, and
// nothing written, when the target has no room for all of it.
bool PutUtf16(char32_t c, char16_t*& dst, const char16_t* targetEnd)
{
    const ptrdiff_t units = c >= 0x10000 ? 2 : 1;
    if (targetEnd - dst < units)
        return false;
    if (units == 2) {
        c -= 0x10000;
        *dst++ = static_cast<char16_t>(kHighFirst + (c >> 10));
        *dst++ = static_cast<char16_t>(kLowFirst + (c & 0x3FF));
    } else {
        *dst++ = static_cast<char16_t>(c);
    }
    return true;
}

}  // namespace

tKyUtfResult ConvertUTF8toUTF16(const char** sourceStart, const char* sourceEnd, char16_t** targetStart,
                                char16_t* targetEnd, int flags)
{
    const auto* src = reinterpret_cast<const uint8_t*>(*sourceStart);
    const auto* end = reinterpret_cast<const uint8_t*>(sourceEnd);
    char16_t* dst = *targetStart;
    tKyUtfResult result = kUTF_Complete;

    while (src < end) {
        const int length = SequenceLength(src[0]);
        if (length == 0) {
            result = kUTF_IllFormed;
            break;
        }
        const ptrdiff_t available = end - src;
        const int present = available < length ? static_cast<int>(available) : length;
        bool wellFormed = true;
        for (int i = 1; i < present && wellFormed; ++i) {
            uint8_t low = 0x80, high = 0xBF;
            if (i == 1)
                SecondByteRange(src[0], low, high);
            wellFormed = src[i] >= low && src[i] <= high;
        }
        if (!wellFormed) {
            result = kUTF_IllFormed;
            break;
        }
        if (present < length) {
            result = kUTF_SourceCut;
            break;
        }

        char32_t c = length == 1 ? src[0] : src[0] & (0x7F >> length);
        for (int i = 1; i < length; ++i)
            c = (c << 6) | (src[i] & 0x3F);
        if (IsSurrogate(c) && flags != kUTF_Lenient) {
            result = kUTF_IllFormed;
            break;
        }

        if (!PutUtf16(c, dst, targetEnd)) {
            result = kUTF_TargetFull;
            break;
        }
        src += length;
    }
    *sourceStart = reinterpret_cast<const char*>(src);
    *targetStart = dst;
    return result;
}

tKyUtfResult ConvertUTF16toUTF8(const char16_t** sourceStart, const char16_t* sourceEnd, char** targetStart,
                                char* targetEnd, int flags)
{
    const char16_t* src = *sourceStart;
    char* dst = *targetStart;
    tKyUtfResult result = kUTF_Complete;

    while (src < sourceEnd) {
        char32_t c = src[0];
        int consumed = 1;
        if (IsHigh(c)) {
            if (src + 1 == sourceEnd) {
                result = kUTF_SourceCut;
                break;
            }
            if (IsLow(src[1])) {
                c = 0x10000 + ((c - kHighFirst) << 10) + (src[1] - kLowFirst);
                consumed = 2;
            } else if (flags != kUTF_Lenient) {
                result = kUTF_IllFormed;
                break;
            }
        } else if (IsLow(c) && flags != kUTF_Lenient) {
            result = kUTF_IllFormed;
            break;
        }

        const int length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (targetEnd - dst < length) {
            result = kUTF_TargetFull;
            break;
        }
        static constexpr uint8_t kLeadMark[] = {0, 0, 0xC0, 0xE0, 0xF0};
        for (int i = length - 1; i > 0; --i) {
            dst[i] = static_cast<char>(0x80 | (c & 0x3F));
            c >>= 6;
        }
        dst[0] = static_cast<char>(length == 1 ? c : (kLeadMark[length] | c));
        dst += length;
        src += consumed;
    }
    *sourceStart = src;
    *targetStart = dst;
    return result;
}

tKyUtfResult ConvertUTF32toUTF16(const char32_t** sourceStart, const char32_t* sourceEnd, char16_t** targetStart,
                                 char16_t* targetEnd, int flags)
{
    constexpr char32_t kReplacement = 0xFFFD, kLastValue = 0x10FFFF;
    const char32_t* src = *sourceStart;
    char16_t* dst = *targetStart;
    tKyUtfResult result = kUTF_Complete;

    while (src < sourceEnd) {
        char32_t c = *src;
        if (IsSurrogate(c) || c > kLastValue) {
            if (flags != kUTF_Lenient) {
                result = kUTF_IllFormed;
                break;
            }
            c = kReplacement;
        }
        if (!PutUtf16(c, dst, targetEnd)) {
            result = kUTF_TargetFull;
            break;
        }
        ++src;
    }
    *sourceStart = src;
    *targetStart = dst;
    return result;
}
