// Reading INI files: "[section]" headers and "key=value" lines, as the
// program's own configuration files beside its executable use them.
#pragma once

#include <string>
#include <string_view>

// Looks key up in section of the INI text. Section and key compare without
// regard to ASCII case and surrounding blanks; the value loses surrounding
// blanks and one pair of enclosing quotes. Lines starting with ';' or '#'
// are comments. The first match wins. True when found.
bool KyFindIniValue(std::string_view text, std::string_view section, std::string_view key, std::string& value);

// Sets value to key of section in the file fileName in the program's folder;
// value's previous text is the default when the file or key is missing.
// The result holds at most kKyIniValueMax bytes (never a cut character).
constexpr std::size_t kKyIniValueMax = 127;
void KyReadIniString(const std::string& fileName, const std::string& section, const std::string& key,
                     std::string& value);
