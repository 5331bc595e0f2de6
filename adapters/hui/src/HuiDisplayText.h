// HuiDisplayText: reading the 80-character main display: fields that read
// blanks past the end of a shorter text, and the blank-moving helpers.
#pragma once

#include <cstddef>
#include <string>

// count characters of text from at; positions past its end read as blanks.
std::u16string DisplayField(const std::u16string& text, size_t at, size_t count);
// text without any blank.
std::u16string StripSpaces(const std::u16string& text);
// Leading blanks moved to the end, the length kept.
std::u16string LeftJustify(const std::u16string& text);
// Trailing blanks moved to the front, the length kept.
std::u16string RightJustify(const std::u16string& text);
// True when text begins with prefix.
bool DisplayBegins(const std::u16string& text, const char16_t* prefix);
