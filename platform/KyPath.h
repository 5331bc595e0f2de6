// Joining wide (UTF-16) file paths. Either '/' or '\' counts as a separator
// when trimming; joins use '/', the separator of this system's file paths.
#pragma once

#include <string>

// The path without one trailing (leading) '/' or '\'.
std::u16string KyTrimTrailingSeparator(const std::u16string& path);
std::u16string KyTrimLeadingSeparator(const std::u16string& path);

// first without one trailing separator, '/', second without one leading one.
std::u16string KyJoinPath(const std::u16string& first, const std::u16string& second);
// The same with a zero-terminated second part (null: empty).
std::u16string KyJoinPathText(const std::u16string& first, const char16_t* text);
