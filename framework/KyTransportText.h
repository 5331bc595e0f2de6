// Number and text conversions of the transport: the decimal ports of TXT
// records ("RP", the port of "MP") and the broker's identity text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads an unsigned 16-bit number in the base (2 to 36) from the start of the
// text. value is left unchanged, and false returned, when the text does not
// start with such a number or the number does not fit into 16 bits.
bool KyTextToUInt16(std::string_view text, uint16_t& value, int base);

// Writes value in the base (2 to 36, lower-case digits) into text, with at
// least precision digits (leading zeros).
void KyUInt32ToText(uint32_t value, std::string& text, int base, int precision);

// Writes value in decimal into text.
void KyUInt16ToText(uint16_t value, std::string& text);
