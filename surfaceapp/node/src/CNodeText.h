// Small text helpers of the protocol node: the part of a text before a
// character, and a dotted version text read as four numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyText.h"

// The text before the first `c`; the whole text when `c` does not occur.
tString TextBefore(const tString& text, char16_t c);

// Exactly four numbers: the first four parts between dots, read as decimal
// numbers; an empty or unreadable part and a missing one give 0, parts after
// the fourth are ignored.
std::vector<int32_t> ParseVersion(const tString& text);
