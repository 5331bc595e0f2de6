// The single-string blob: one wide text inside a byte-vector field, as a
// CIFF wide string (32-bit count, UTF-16LE units) followed by the marker
// 0x09090909, with no chunk around it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/TString.h"

inline constexpr uint32_t kStringBlobMarker = 0x09090909;

// Sizes bytes to exactly 2 × n + 8 and writes the blob of text into it.
void MarshalStringToOctetStream(std::vector<uint8_t>& bytes, const tString& text);
// Reads the blob from the start of bytes; the text is cut at its first 0
// unit. False (text empty) when the bytes end before the blob does.
bool UnmarshalStringFromOctetStream(const std::vector<uint8_t>& bytes, tString& text);
