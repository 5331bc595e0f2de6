// The builders between the library's wide text (tString, UTF-16) and the
// texts that come from outside: zero-terminated UTF-16 and UTF-8. Whole
// texts are converted, however long. An ill-formed or cut UTF-8 sequence
// (encoded surrogates included) ends the text where it stands; a lone
// surrogate in UTF-16 becomes its own three-byte form.
#pragma once

#include <string>

#include "platform/TString.h"

// The units of a zero-terminated UTF-16 text up to its first 0 (null: empty).
tString KyWStringFromCString(const char16_t* text);
// Zero-terminated UTF-8 text as UTF-16 (null: empty).
tString KyWStringFromNarrow(const char* text);
void KyWStringFromNarrow(tString& target, const char* text);
// Zero-terminated UTF-16 text, or a tString, as UTF-8.
std::string KyNarrowFromWText(const char16_t* text);
std::string KyNarrowFromWString(const tString& text);
