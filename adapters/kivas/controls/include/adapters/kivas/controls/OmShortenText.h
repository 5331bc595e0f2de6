// ShortenText, ShortenValueText: labels cut to a display's width by
// deleting spaces, vowels, marks and consonants from the right.
#pragma once

#include <cstddef>
#include <string>

// Plug-in ids and short names: the marks are "#-,.".
std::u16string ShortenText(const std::u16string& text, size_t length);
// Knob value texts: the only mark is "#".
std::u16string ShortenValueText(const std::u16string& text, size_t length);
