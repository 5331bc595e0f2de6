/*
 * Converts unsigned numbers to and from text in bases 2 to 36, without locale or shared state.
 * Reading stops at the first character that is no digit of the base, so "4246;x" gives 4246.
 */
#include "framework/KyTransportText.h"

namespace {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Above every allowed base, so it ends the number.
    return 99;
}

}  // namespace

bool KyTextToUInt16(std::string_view text, uint16_t& value, int base)
{
    if (base < 2 || base > 36 || text.empty())
        return false;
    uint32_t result = 0;
    size_t used = 0;
    for (char c : text) {
        const int digit = DigitValue(c);
        if (digit >= base)
            break;
        result = result * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
        // Checked after each digit, so result stays far below 32-bit overflow.
        if (result > 0xFFFFu)
            return false;
        ++used;
    }
    if (used == 0)
        return false;
    value = static_cast<uint16_t>(result);
    return true;
}

void KyUInt32ToText(uint32_t value, std::string& text, int base, int precision)
{
    if (base < 2 || base > 36)
        base = 10;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string reversed;
    // The body runs once even for 0, which gives "0".
    do {
        reversed.push_back(kDigits[value % static_cast<uint32_t>(base)]);
        value /= static_cast<uint32_t>(base);
    } while (value != 0);
    // Zeros appended here lead after the reversal: 255 in base 16 with precision 4 gives "00ff".
    while (static_cast<int>(reversed.size()) < precision)
        reversed.push_back('0');
    text.assign(reversed.rbegin(), reversed.rend());
}

void KyUInt16ToText(uint16_t value, std::string& text)
{
    KyUInt32ToText(value, text, 10, 0);
}
