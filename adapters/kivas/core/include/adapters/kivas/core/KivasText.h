// Readers of the texts and numbers in host messages: UTF-8 within the
// message's length, and decimal numbers that saturate instead of wrapping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text at `data` up to its first NUL but never past `length` bytes, as
// UTF-16. A byte that does not start or continue a well-formed UTF-8
// sequence becomes U+FFFD. A null `data` gives an empty text.
std::u16string KivasWideText(const void* data, uint32_t length);

// Leading white space, an optional sign, then the digits up to the first
// other character; 0 without digits; a value beyond int32 gives the nearest
// end of its range.
int32_t KivasLeadingNumber(std::u16string_view text);

// The text without white space (space, tab to carriage return) at its ends.
std::u16string KivasTrimmed(std::u16string_view text);
