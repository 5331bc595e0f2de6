// The decimal numbers of command-set attributes: read strictly, written
// plainly.
#pragma once

#include <cstdint>

#include "platform/TString.h"

// A decimal 32-bit number with an optional leading '-', nothing else; false,
// value unchanged, for any other text.
bool ParseDecimal(const tString& text, int32_t& value);
tString Decimal(int32_t value);
