/*
 * Trims a counter's text with regular expressions in a fixed order, checking the length again
 * before each step so that a short result is left alone.
 */
#include "CounterText.h"

#include <regex>

namespace {

constexpr size_t kShortest = 10;

}  // namespace

std::string CleanCounterText(const std::string& text)
{
    if (text.size() < kShortest)
        return text;
    static const std::regex leading("^\\s+");
    static const std::regex trailing("\\s+$");
    static const std::regex colons("\\s+:\\s+");
    // "01:02:03:04.50" becomes "01:02:03:04"; "1234567.89" has no colon and stays whole.
    static const std::regex fraction("(:\\d+)\\s*[./]\\s*\\d+$");
    std::string out = std::regex_replace(std::regex_replace(text, leading, ""), trailing, "");
    if (out.size() < kShortest)
        return out;
    out = std::regex_replace(out, colons, ":");
    if (out.size() < kShortest)
        return out;
    return std::regex_replace(out, fraction, "$1");
}
