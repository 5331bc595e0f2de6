/*
 * Converts 32-bit numbers to and from UTF-16 text, in signed decimal and unsigned hexadecimal. The
 * parsers take the whole text or fail, and a failure leaves the caller's value untouched.
 */
#include "surfaceapp/commandsets/CommandSetNumbers.h"

#include <limits>
#include <string>

bool ParseDecimal(const tString& text, int32_t& value)
{
    const bool negative = !text.empty() && text[0] == u'-';
    const size_t first = negative ? 1 : 0;
    if (text.size() == first)
        return false;
    int64_t magnitude = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        magnitude = magnitude * 10 + (text[i] - u'0');
        // Checked after each digit so the 64-bit sum cannot overflow. The extra 1 admits
        // 2147483648, which is valid only after a minus sign; the test below rejects it as a
        // positive number.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

tString Decimal(int32_t value)
{
    const std::string narrow = std::to_string(value);
    return tString(narrow.begin(), narrow.end());
}

bool ParseHex(const tString& text, uint32_t& value)
{
    // Eight digits fill 32 bits exactly; a ninth would push the first one out.
    if (text.empty() || text.size() > 8)
        return false;
    uint32_t read = 0;
    for (char16_t c : text) {
        uint32_t digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = uint32_t(c - u'0');
        else if (c >= u'a' && c <= u'f')
            digit = uint32_t(c - u'a' + 10);
        else if (c >= u'A' && c <= u'F')
            digit = uint32_t(c - u'A' + 10);
        else
            return false;
        read = read << 4 | digit;
    }
    value = read;
    return true;
}

tString Hex(uint32_t value)
{
    const char* const digits = "0123456789abcdef";
    tString out;
    // Runs at least once, so zero gives "0" and not an empty string.
    do {
        out.insert(out.begin(), char16_t(digits[value & 0xF]));
        value >>= 4;
    } while (value != 0);
    return out;
}
