/*
 * Turns bytes into hex text and back, and turns decoded unit events into lines of text, so that
 * tests can compare whole event sequences as vectors of strings. Most handlers of EventRecorder
 * format their arguments through Add, which appends to lines in the order of the calls. Store
 * replies go through StoreLine instead, which tests also call to build the line they expect.
 */
#include "UnitWireTestKit.h"

#include <cstdarg>
#include <cstdio>

namespace UnitWireTest {

std::string Hex(std::span<const uint8_t> bytes)
{
    std::string text;
    char digits[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The space goes before each later group, so the text has no trailing one.
        if (i > 0 && i % 4 == 0)
            text += ' ';
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

std::vector<uint8_t> Bytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : hex)
        if (c != ' ')
            digits += c;
    // A single digit left over at the end is dropped, and std::stoul throws on a pair that does
    // not start with a hex digit.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

void EventRecorder::Add(const char* format, ...)
{
    // Longer lines are cut at 399 characters. An info line with an 80-byte record needs 184.
    char line[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    lines.emplace_back(line);
}

void EventRecorder::OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value)
{
    Add("control %u %u %u %d", section, control, primitive, value);
}
void EventRecorder::OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed)
{
    Add("wheel %u %u %u %d %d", section, control, primitive, value, speed);
}
void EventRecorder::OnTrackball(uint32_t section, uint32_t control, uint32_t primitive, int32_t dx, int32_t dy,
                                int32_t speedX, int32_t speedY)
{
    Add("trackball %u %u %u %d %d %d %d", section, control, primitive, dx, dy, speedX, speedY);
}
void EventRecorder::OnTimedControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value,
                                   uint32_t timeStamp)
{
    Add("timed %u %u %u %d %u", section, control, primitive, value, timeStamp);
}
void EventRecorder::OnScreenTouch(uint32_t message, uint32_t modifierMask, uint32_t x, uint32_t y)
{
    Add("touch %u %u %u %u", message, modifierMask, x, y);
}
void EventRecorder::OnOtherMessage(uint32_t type)
{
    Add("other %u", type);
}
void EventRecorder::OnInfoReply(const UnitInfoRecord& record)
{
    Add("info %s", Hex(record.Bytes()).c_str());
}
void EventRecorder::OnStatusInfo(uint32_t percent, uint32_t status)
{
    Add("status %u %u", percent, status);
}
void EventRecorder::OnPersStoreReply(const uint8_t* data, int32_t length)
{
    // A zero or negative length is recorded as an empty store; cast to size_t unchecked, a
    // negative one would become a huge span.
    lines.push_back(StoreLine({data, length > 0 ? size_t(length) : 0}));
}

std::string StoreLine(std::span<const uint8_t> content)
{
    // The sum depends on the order of the bytes and wraps at 32 bits: 1, 2 gives 1 * 31 + 2 = 33,
    // shown as 00000021. It lets a line stand for content of any length, of which only the first 8
    // bytes are shown.
    uint32_t sum = 0;
    for (uint8_t byte : content)
        sum = sum * 31 + byte;
    char tail[16];
    std::snprintf(tail, sizeof tail, " %08X", sum);
    // Empty content leaves two spaces in a row, as in "store 0  00000000".
    return "store " + std::to_string(content.size()) + " " + Hex(content.first(std::min<size_t>(content.size(), 8))) +
           tail;
}

}  // namespace UnitWireTest
