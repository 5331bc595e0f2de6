// KyMakeGuidString: a new GUID in its standard text form, and the conversion
// of a GUID's 16 bytes to and from that text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

using KyGuidBytes = std::array<uint8_t, 16>;

// Fills bytes with a new random (version 4) GUID; false when the system's
// random source fails.
bool KyGenerateGuid(KyGuidBytes& bytes);

// Sets text to "NOT_REALLY_UNIQUE", then to a new GUID's text when the
// generator succeeds.
void KyMakeGuidString(std::u16string& text);
void KyMakeGuidString(std::u16string& text, bool (*generate)(KyGuidBytes&));

// 8-4-4-4-12 lower-case hexadecimal digits, the bytes in order.
std::u16string KyGuidToText(const KyGuidBytes& bytes);
// Reads that form (either case); false, bytes untouched, for anything else.
bool KyGuidFromText(const std::u16string& text, KyGuidBytes& bytes);
