#include "platform/peerlines/PeerOutput.h"

#include <time.h>

#include <cstdio>
#include <mutex>

namespace RazevPeer {
namespace {

std::mutex& OutputLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

std::string JsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

int64_t MonotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

JsonLine::JsonLine(const char* kind)
{
    Add("kind", kind);
}

JsonLine& JsonLine::Add(const char* key, int64_t value)
{
    return AddJson(key, std::to_string(value));
}

JsonLine& JsonLine::Add(const char* key, uint64_t value)
{
    return AddJson(key, std::to_string(value));
}

JsonLine& JsonLine::Add(const char* key, bool value)
{
    return AddJson(key, value ? "true" : "false");
}

JsonLine& JsonLine::Add(const char* key, const std::string& value)
{
    return AddJson(key, JsonQuote(value));
}

JsonLine& JsonLine::AddJson(const char* key, const std::string& json)
{
    text_ += ',';
    text_ += JsonQuote(key);
    text_ += ':';
    text_ += json;
    return *this;
}

std::string JsonLine::Text() const
{
    std::string text = "{\"t\":";
    text += std::to_string(MonotonicMicroseconds());
    text += text_;
    text += '}';
    return text;
}

std::string JsonLine::Object() const
{
    // text_ starts with the comma before "kind".
    std::string object = "{";
    return object.append(text_, 1, std::string::npos).append("}");
}

void JsonLine::Print() const
{
    const std::string line = Text() + "\n";
    std::lock_guard<std::mutex> hold(OutputLock());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace RazevPeer
