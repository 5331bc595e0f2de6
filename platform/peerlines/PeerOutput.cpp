#include "platform/peerlines/PeerOutput.h"

#include <pthread.h>
#include <time.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace RazevPeer {
namespace {

std::mutex& OutputLock()
{
    static std::mutex lock;
    return lock;
}

void WriteLine(std::FILE* out, const std::string& line)
{
    std::lock_guard<std::mutex> hold(OutputLock());
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

// Never held while writing: printing into a queue waits for no output.
std::mutex& QueueLock()
{
    static std::mutex lock;
    return lock;
}

// The installed queue, under QueueLock.
QueuedOutput* theQueue = nullptr;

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
    PrintLine(Text());
}

void PrintLine(const std::string& text)
{
    std::string line = text + "\n";
    if (!QueuedOutput::Offer(line))
        WriteLine(stdout, line);
}

QueuedOutput::QueuedOutput(std::FILE* out) : out_(out)
{
    writer_ = std::thread([this] { Run(); });
    std::lock_guard<std::mutex> hold(QueueLock());
    if (theQueue == nullptr)
        theQueue = this;
}

QueuedOutput::~QueuedOutput()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    ready_.notify_one();
    writer_.join();
    // What came meanwhile goes before any line printed once the queue is
    // gone: printers wait for it here.
    std::lock_guard<std::mutex> installed(QueueLock());
    if (theQueue == this)
        theQueue = nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    for (const std::string& line : lines_)
        WriteLine(out_, line);
    lines_.clear();
}

bool QueuedOutput::Offer(std::string line)
{
    // Under the queue lock, so that the queue does not go meanwhile; its
    // own lock is a leaf below it.
    std::lock_guard<std::mutex> installed(QueueLock());
    if (theQueue == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> hold(theQueue->lock_);
        theQueue->lines_.push_back(std::move(line));
    }
    theQueue->ready_.notify_one();
    return true;
}

void QueuedOutput::Run()
{
    pthread_setname_np(pthread_self(), "peer output");
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        ready_.wait(hold, [this] { return stopping_ || !lines_.empty(); });
        if (lines_.empty())
            return;
        std::deque<std::string> batch;
        batch.swap(lines_);
        hold.unlock();
        for (const std::string& line : batch)
            WriteLine(out_, line);
        hold.lock();
    }
}

}  // namespace RazevPeer
