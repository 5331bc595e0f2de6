// PeerOutput: what the test peers (razevpeer, razev_boundary's peer mode)
// print. Every result and every client callback is one JSON object on one
// line, with "t", the monotonic
// clock in microseconds (comparable between processes of one machine), and
// "kind". Lines are written whole and flushed under one lock, so that lines
// of callbacks on library threads never mix with those of the command loop.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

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

// Prints a line of text (its newline added) as JsonLine::Print does.
void PrintLine(const std::string& text);

// While it lives, the printed lines are written by a thread of its own
// ("peer output"), in the order they were printed, and printing never
// waits for the reader of the output: a peer that serves a link on a
// thread of its own and reports it keeps serving while nobody reads its
// lines. The lines still waiting are written before it goes. One at a time;
// out (standard output by default) stays open while it lives.
class QueuedOutput {
public:
    explicit QueuedOutput(std::FILE* out = stdout);
    ~QueuedOutput();
    QueuedOutput(const QueuedOutput&) = delete;
    QueuedOutput& operator=(const QueuedOutput&) = delete;

    // Takes a line with its newline; false when no queue is installed.
    static bool Offer(std::string line);

private:
    void Run();

    std::FILE* const out_;
    std::mutex lock_;  // the fields below
    std::condition_variable ready_;
    std::deque<std::string> lines_;
    bool stopping_ = false;
    std::thread writer_;
};

// Microseconds of the monotonic clock.
int64_t MonotonicMicroseconds();

}  // namespace RazevPeer
