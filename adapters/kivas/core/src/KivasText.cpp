/*
 * Turns the bytes and texts of host messages into UTF-16, int32 numbers and trimmed texts, keeping
 * no state between calls. For text, the input is first cut at its NUL or length, then decoded one
 * sequence at a time; a decoder result of zero bytes taken makes the caller write a replacement
 * character and move on by one byte. Numbers and trimming work on text that is already UTF-16 and
 * treat the same characters as white space.
 */
#include "adapters/kivas/core/KivasText.h"

#include <cstring>
#include <limits>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Bytes a sequence with this first byte holds, 0 for a byte that cannot
// begin one.
int SequenceLength(unsigned char first)
{
    if (first < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms. Leaving them out here is why Decode
    // checks only the longer forms.
    if (first >= 0xC2 && first <= 0xDF)
        return 2;
    if (first >= 0xE0 && first <= 0xEF)
        return 3;
    if (first >= 0xF0 && first <= 0xF4)
        return 4;
    return 0;
}

void Append(std::u16string& out, char32_t code)
{
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
        return;
    }
    // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

// The code point at bytes[at..size), or none (0 bytes taken) when the bytes
// there are not one well-formed sequence.
int Decode(const unsigned char* bytes, size_t size, size_t at, char32_t& code)
{
    const int length = SequenceLength(bytes[at]);
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // is never read past it.
    if (length == 0 || at + static_cast<size_t>(length) > size)
        return 0;
    if (length == 1) {
        code = bytes[at];
        return 1;
    }
    // Keeps the payload bits of the first byte: the mask is 0x1F, 0x0F or 0x07 for two, three or
    // four bytes.
    char32_t value = bytes[at] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = bytes[at + static_cast<size_t>(i)];
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong three- and four-byte forms, surrogates and values past U+10FFFF.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code = value;
    return length;
}

}  // namespace

std::u16string KivasWideText(const void* data, uint32_t length)
{
    std::u16string out;
    if (data == nullptr)
        return out;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const void* end = std::memchr(bytes, 0, length);
    const size_t size = end != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(end) - bytes) : length;
    for (size_t at = 0; at < size;) {
        char32_t code = 0;
        const int taken = Decode(bytes, size, at, code);
        if (taken == 0) {
            Append(out, kReplacement);
            // Only one byte is skipped, so a good character after a broken start survives: C3 41
            // gives U+FFFD and then "A".
            ++at;
        } else {
            Append(out, code);
            at += static_cast<size_t>(taken);
        }
    }
    return out;
}

int32_t KivasLeadingNumber(std::u16string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    // Counted toward the sign's end of the range, so that the minimum fits.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        value = value * 10 + (text[at] - u'0');
        // Clamping at each digit keeps the next multiplication within int64, however many digits
        // follow.
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    // The limit is one above the int32 maximum, so 2147483648 gives 2147483647 here, while with a
    // minus sign it is exactly the minimum.
    return value >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

std::u16string KivasTrimmed(std::u16string_view text)
{
    const auto isSpace = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}
