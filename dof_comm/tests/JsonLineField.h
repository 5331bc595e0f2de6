// Test support: one value of a JSON line that a test peer printed.
#pragma once

#include <string>

// The text of a value of a flat JSON line: a string without its quotes, any
// other value as written; empty when the key is missing.
inline std::string Field(const std::string& line, const std::string& key)
{
    const std::string marker = "\"" + key + "\":";
    size_t at = line.find(marker);
    if (at == std::string::npos)
        return {};
    at += marker.size();
    if (at < line.size() && line[at] == '"') {
        std::string text;
        for (size_t i = at + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                text += line[++i];
            } else if (line[i] == '"') {
                return text;
            } else {
                text += line[i];
            }
        }
        return text;
    }
    int depth = 0;
    size_t end = at;
    for (; end < line.size(); ++end) {
        const char c = line[end];
        if (c == '[' || c == '{')
            ++depth;
        else if ((c == ']' || c == '}') && depth-- == 0)
            break;
        else if (c == ',' && depth == 0)
            break;
    }
    return line.substr(at, end - at);
}
