// DecodeHuiTimeCode: the time-code message's digit bytes into its 16-character text.
#pragma once

#include <cstdint>

// message: the whole message (F0 first), length its byte count; text: 16
// characters, written right to left from the digit bytes at offset 7 on.
// Characters not written keep their value. True when anything was written.
bool DecodeHuiTimeCode(const uint8_t* message, uint32_t length, char* text);
