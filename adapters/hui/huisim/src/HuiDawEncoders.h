// HuiDawEncoders: the messages the simulated application sends for a fader,
// a strip name, a main-display zone and the time code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fader position 0 to 511 of strip 0 to 7: the high seven bits, then the
// low two in bits 5 and 6.
std::vector<std::vector<uint8_t>> HuiDawFader(uint8_t strip, int32_t position);
// One strip's name, cut or filled with blanks to four characters.
std::vector<uint8_t> HuiDawStripName(uint8_t strip, const std::string& text);
// One zone of the main display, cut or filled with blanks to ten characters.
std::vector<uint8_t> HuiDawDisplayZone(uint8_t zone, const std::string& text);
// The whole main display in one message: eight zones of ten characters
// from text, cut or filled with blanks to 80.
std::vector<uint8_t> HuiDawMainDisplay(const std::string& text);
// The time code from its text, digits right to left, at most the last
// eight: a digit with a colon on its right carries bit 4, a blank is 20.
// False, message untouched, for a character other than a digit, a blank or
// a colon.
bool HuiDawTimeCode(const std::string& text, std::vector<uint8_t>& message);
