// Small text helpers shared by the settings code: splitting setting paths,
// joining registry key paths and formatting integers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Pieces of text between occurrences of separator, left to right. Empty
// pieces between two separators are kept; an empty last piece is not
// ("a/b/" gives a, b; "a//b" gives a, "", b; "" gives nothing). An empty
// separator gives the whole text as one piece.
std::vector<std::string> KySplitText(std::string_view text, std::string_view separator);

// Appends the parts to text with a backslash between each two.
void KyJoinRegistryPath(const std::vector<std::string>& parts, std::string& text);

// Writes value in base 8, 10 or 16 (lower-case digits, no prefix; negative
// values in base 8 and 16 as their 32-bit two's complement); any other base
// writes decimal. precision has no effect on integers.
void KyFormatInteger(int32_t value, std::string& text, int base, int precision);
