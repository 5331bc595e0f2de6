// PeerOutput: what the test peers (razevpeer, razev_boundary's peer mode)
// print. Every result and every client callback is one JSON object on one
// line, with "t", the monotonic
// clock in microseconds (comparable between processes of one machine), and
// "kind". Lines are written whole and flushed under one lock, so that lines
// of callbacks on library threads never mix with those of the command loop.
#pragma once

#include <cstdint>
#include <string>

namespace RazevPeer {

// A JSON string literal of a UTF-8 text.
std::string JsonQuote(const std::string& text);

class JsonLine {
public:
    // Starts the object with "kind"; "t" is the time the line is made into
    // text, so a command's result carries the time the command ended.
    explicit JsonLine(const char* kind);

    JsonLine& Add(const char* key, int64_t value);
    JsonLine& Add(const char* key, int32_t value) { return Add(key, static_cast<int64_t>(value)); }
    JsonLine& Add(const char* key, uint32_t value) { return Add(key, static_cast<int64_t>(value)); }
    JsonLine& Add(const char* key, uint64_t value);
    JsonLine& Add(const char* key, bool value);
    JsonLine& Add(const char* key, const std::string& value);
    JsonLine& Add(const char* key, const char* value) { return Add(key, std::string(value)); }
    // A value that already is JSON (an array or an object).
    JsonLine& AddJson(const char* key, const std::string& json);

    std::string Text() const;
    // The fields without "t" as a JSON object, to nest in another line.
    std::string Object() const;
    // Prints the line and flushes it.
    void Print() const;

private:
    std::string text_;
};

// Microseconds of the monotonic clock.
int64_t MonotonicMicroseconds();

}  // namespace RazevPeer
