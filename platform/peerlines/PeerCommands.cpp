#include "platform/peerlines/PeerCommands.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace RazevPeer {

PeerWords SplitWords(const std::string& line)
{
    PeerWords words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

std::string JoinWords(const PeerWords& words, size_t from)
{
    std::string joined;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from)
            joined += ' ';
        joined += words[i];
    }
    return joined;
}

bool ParseNumber(const std::string& word, int64_t& value, JsonLine& result)
{
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0') {
        result.Add("error", "not a number: " + word);
        return false;
    }
    value = parsed;
    return true;
}

bool ParseNumberIn(const std::string& word, int64_t low, int64_t high, const char* what, int64_t& value,
                   JsonLine& result)
{
    if (!ParseNumber(word, value, result))
        return false;
    if (value < low || value > high) {
        result.Add("error", std::string("bad ") + what + ": " + word);
        return false;
    }
    return true;
}

bool ParseNumbersIn(const PeerWords& words, size_t from, int64_t low, int64_t high, const char* what,
                    std::vector<int32_t>& values, JsonLine& result)
{
    for (size_t i = from; i < words.size(); ++i) {
        int64_t value = 0;
        if (!ParseNumberIn(words[i], low, high, what, value, result))
            return false;
        values.push_back(static_cast<int32_t>(value));
    }
    return true;
}

}  // namespace RazevPeer
