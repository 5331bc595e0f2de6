/*
 * Helpers that cut, compare and realign fixed-width display text; each returns a new value and
 * leaves its input unchanged.
 */
#include "HuiDisplayText.h"

#include <algorithm>

std::u16string DisplayField(const std::u16string& text, size_t at, size_t count)
{
    std::u16string field(count, u' ');
    // The field starts out blank, so a start beyond the text simply yields count blanks.
    for (size_t n = 0; n < count && at + n < text.size(); ++n)
        field[n] = text[at + n];
    return field;
}

std::u16string StripSpaces(const std::u16string& text)
{
    std::u16string stripped;
    std::copy_if(text.begin(), text.end(), std::back_inserter(stripped), [](char16_t c) { return c != u' '; });
    return stripped;
}

std::u16string LeftJustify(const std::u16string& text)
{
    const size_t first = text.find_first_not_of(u' ');
    // An all-blank text must return here, because substr(npos) would throw. Otherwise "  ab"
    // becomes "ab  ".
    if (first == std::u16string::npos)
        return text;
    return text.substr(first) + std::u16string(first, u' ');
}

std::u16string RightJustify(const std::u16string& text)
{
    const size_t last = text.find_last_not_of(u' ');
    if (last == std::u16string::npos)
        return text;
    const size_t trailing = text.size() - last - 1;
    return std::u16string(trailing, u' ') + text.substr(0, last + 1);
}

bool DisplayBegins(const std::u16string& text, const char16_t* prefix)
{
    // Searching backwards from position 0 tests just the start of the text instead of scanning all
    // of it.
    return text.rfind(prefix, 0) == 0;
}
