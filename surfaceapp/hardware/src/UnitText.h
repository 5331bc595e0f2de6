// UnitText: the printable form of a text a unit sent, safe in the program's
// output, its log and its windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// At most maxBytes of the unit's bytes, up to the first zero byte; each
// control character (C0, DEL and C1) and each byte that is no part of
// well-formed UTF-8 written as "\xNN", a backslash as "\\".
std::string UnitText(const uint8_t* data, std::size_t length, std::size_t maxBytes);
