// Conversions between narrow (UTF-8) and wide (UTF-16) text, all through the
// lenient UTF converters.
#pragma once

#include <cstddef>
#include <string>

// Capacity of the fixed conversion buffer of KyNarrowToWide (UTF-16 units)
// and KyWideToNarrow (bytes): longer results are cut there.
inline constexpr size_t kKyTextBufferUnits = 4095;

// Converts a zero-terminated UTF-8 text and stores what was converted in
// wide; true when the conversion did not complete (cut or ill-formed input,
// or more than kKyTextBufferUnits units), false on success. Null is empty.
bool KyNarrowToWide(const char* text, std::u16string& wide);
// The reverse, into at most kKyTextBufferUnits bytes; same result.
bool KyWideToNarrow(const char16_t* wideText, std::string& text);

// The conversion of a whole text as a new string, without a length limit;
// the conversion stops at the first ill-formed or cut character.
std::u16string KyWideString(const char* text);
std::u16string KyWideString(const std::string& text);
std::string KyNarrowString(const std::u16string& wide);

// Sets wide to a zero-terminated wide text (null: empty).
void KyAssignWide(std::u16string& wide, const char16_t* wideText);

// The text cut to at most maxBytes bytes, never inside a UTF-8 sequence.
std::string KyCutUtf8(const std::string& text, size_t maxBytes);
