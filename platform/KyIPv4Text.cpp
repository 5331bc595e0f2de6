#include "platform/KyIPv4Text.h"

#include "platform/KyText.h"

#include <charconv>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads an unsigned 16-bit decimal number from the start of the text as a text
// stream does: leading white space skipped, an optional "+", then the digits
// up to the first non-digit. Fails without digits or above 65535.
bool ReadUnsigned16(std::string_view text, uint16_t& value)
{
    size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    uint16_t parsed = 0;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc() || end == first)
        return false;
    value = parsed;
    return true;
}

}  // namespace

std::string KyFormatIPv4Address(uint32_t address, uint16_t port)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += std::to_string((address >> shift) & 0xFFu);
        if (shift != 0)
            text += '.';
    }
    if (port != 0) {
        text += ':';
        text += std::to_string(port);
    }
    return text;
}

std::u16string KyFormatIPv4AddressWide(uint32_t address, uint16_t port)
{
    std::u16string wide;
    KyNarrowToWide(KyFormatIPv4Address(address, port).c_str(), wide);
    return wide;
}

bool KyParseIPv4Address(std::string_view text, uint32_t& address)
{
    text = text.substr(0, text.find(':'));
    uint32_t value = 0;
    for (int component = 0; component < 4; ++component) {
        if (component > 0) {
            const size_t dot = text.find('.');
            if (dot == std::string_view::npos || dot == 0)
                return false;
            text.remove_prefix(dot + 1);
        }
        if (text.empty())
            return false;
        uint16_t octet = 0;
        if (!ReadUnsigned16(text, octet) || octet > 255)
            return false;
        value = (value << 8) | octet;
    }
    address = value;
    return true;
}

bool KyParsePort(std::string_view text, uint16_t& port)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return true;
    const std::string_view rest = text.substr(colon + 1);
    if (rest.empty())
        return false;
    ReadUnsigned16(rest, port);
    return true;
}
