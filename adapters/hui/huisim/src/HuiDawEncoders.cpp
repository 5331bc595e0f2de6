/*
 * Builds the raw MIDI bytes that the simulated application sends. A fader becomes two control
 * changes; names, display zones and time code become SysEx messages with a common header, a kind
 * byte and F7 at the end. Strip and zone numbers in the text messages go out as passed, so callers
 * must keep them in range.
 */
#include "HuiDawEncoders.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint8_t kHeader[] = {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00};
constexpr uint8_t kEnd = 0xF7;
constexpr uint8_t kStripNames = 0x10;
constexpr uint8_t kTimeCode = 0x11;
constexpr uint8_t kMainDisplay = 0x12;
constexpr size_t kNameLength = 4;
constexpr size_t kZoneLength = 10;
constexpr size_t kTimeCodeDigits = 8;
constexpr uint8_t kColonBit = 0x10;
constexpr uint8_t kBlank = 0x20;

// The header, the kind, the body and F7.
std::vector<uint8_t> SysEx(uint8_t kind, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> m(std::begin(kHeader), std::end(kHeader));
    m.push_back(kind);
    m.insert(m.end(), body.begin(), body.end());
    m.push_back(kEnd);
    return m;
}

// A number byte, then the text cut or filled to length.
std::vector<uint8_t> Numbered(uint8_t number, std::string text, size_t length)
{
    // Number 2 with "Bs" and length 4 gives 02 42 73 20 20.
    text.resize(length, ' ');
    std::vector<uint8_t> body(text.size() + 1);
    body[0] = number;
    std::copy(text.begin(), text.end(), body.begin() + 1);
    return body;
}

}  // namespace

// Strip 2 at 301: 301 >> 2 is 0x4B and the low bits are 1, so it sends B0 02 4B, then B0 22 20.
std::vector<std::vector<uint8_t>> HuiDawFader(uint8_t strip, int32_t position)
{
    return {{0xB0, uint8_t(strip & 0x07), uint8_t((position >> 2) & 0x7F)},
            {0xB0, uint8_t(0x20 + (strip & 0x07)), uint8_t((position & 3) << 5)}};
}

std::vector<uint8_t> HuiDawStripName(uint8_t strip, const std::string& text)
{
    return SysEx(kStripNames, Numbered(strip, text, kNameLength));
}

std::vector<uint8_t> HuiDawDisplayZone(uint8_t zone, const std::string& text)
{
    return SysEx(kMainDisplay, Numbered(zone, text, kZoneLength));
}

std::vector<uint8_t> HuiDawMainDisplay(const std::string& text)
{
    std::vector<uint8_t> body;
    for (uint8_t zone = 0; zone < 8; ++zone) {
        // The start is tested first because substr throws when it lies past the end. With 25
        // characters, zone 2 gets five and five blanks, and zones 3 to 7 are blank.
        const std::vector<uint8_t> part = Numbered(
            zone, zone * kZoneLength < text.size() ? text.substr(zone * kZoneLength, kZoneLength) : "", kZoneLength);
        body.insert(body.end(), part.begin(), part.end());
    }
    return SysEx(kMainDisplay, body);
}

bool HuiDawTimeCode(const std::string& text, std::vector<uint8_t>& message)
{
    std::vector<uint8_t> digits;
    bool colon = false;
    // "01:23" gives 03 02 11 00: the colon is met before the 1 and marks it.
    for (auto c = text.rbegin(); c != text.rend(); ++c) {
        if (*c == ':') {
            colon = true;
            continue;
        }
        if (*c != ' ' && (*c < '0' || *c > '9'))
            return false;
        // Places beyond the eighth are dropped but still checked for bad characters.
        if (digits.size() < kTimeCodeDigits)
            digits.push_back(*c == ' ' ? kBlank : uint8_t((*c - '0') | (colon ? kColonBit : 0)));
        colon = false;
    }
    message = SysEx(kTimeCode, digits);
    return true;
}
