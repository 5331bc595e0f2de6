// The decimal and hexadecimal numbers of command-set attributes: read
// strictly, written plainly.
#pragma once

#include <cstdint>

#include "platform/TString.h"

// A decimal 32-bit number with an optional leading '-', nothing else; false,
// value unchanged, for any other text.
bool ParseDecimal(const tString& text, int32_t& value);
tString Decimal(int32_t value);
// A hexadecimal 32-bit number of 1 to 8 digits in either case, without
// prefix; false, value unchanged, for any other text.
bool ParseHex(const tString& text, uint32_t& value);
// Lower-case hexadecimal without prefix or leading zeros.
tString Hex(uint32_t value);
