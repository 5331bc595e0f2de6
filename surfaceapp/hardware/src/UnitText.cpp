#include "UnitText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The length of the well-formed UTF-8 sequence at text (1 to 4), or 0.
std::size_t SequenceLength(const uint8_t* text, std::size_t available)
{
    const uint8_t lead = text[0];
    std::size_t length = 0;
    uint32_t low = 0;
    uint32_t high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (length > available)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const uint32_t first = i == 1 ? std::max<uint32_t>(low, 0x80) : 0x80;
        const uint32_t last = i == 1 ? high : 0xBF;
        if (text[i] < first || text[i] > last)
            return 0;
    }
    return length;
}

void AppendEscaped(std::string& out, uint8_t byte)
{
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(byte));
    out += escaped;
}

}  // namespace

std::string UnitText(const uint8_t* data, std::size_t length, std::size_t maxBytes)
{
    std::string out;
    if (data == nullptr)
        return out;
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, length));
    const std::size_t size = std::min(end != nullptr ? std::size_t(end - data) : length, maxBytes);
    for (std::size_t at = 0; at < size;) {
        const uint8_t byte = data[at];
        const std::size_t sequence = SequenceLength(data + at, size - at);
        if (sequence == 0 || byte < 0x20 || byte == 0x7F) {
            AppendEscaped(out, byte);
            ++at;
        } else if (sequence == 2 && byte == 0xC2 && data[at + 1] < 0xA0) {
            // A C1 control (U+0080 to U+009F): both bytes escaped.
            AppendEscaped(out, data[at]);
            AppendEscaped(out, data[at + 1]);
            at += 2;
        } else if (byte == '\\') {
            out += "\\\\";
            ++at;
        } else {
            out.append(reinterpret_cast<const char*>(data + at), sequence);
            at += sequence;
        }
    }
    return out;
}
