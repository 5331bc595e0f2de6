// Test helper: runs QLS logging for the length of a test and captures what
// the collection thread puts out (plain lines and structured messages).
#pragma once

#include "platform/QLSLog.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

struct QLSCaptured {
    std::string message;
    std::string context;
    uint8_t depth;
    std::vector<uint8_t> tags;
    uint32_t seconds;
    uint32_t microseconds;
};

class QLSCapture {
public:
    static std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> hold(Mutex());
        return LineStore();
    }
    static std::vector<QLSCaptured> Messages()
    {
        std::lock_guard<std::mutex> hold(Mutex());
        return MessageStore();
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> hold(Mutex());
        LineStore().clear();
        MessageStore().clear();
    }
    static void Line(const char* line)
    {
        std::lock_guard<std::mutex> hold(Mutex());
        LineStore().push_back(line);
    }
    static void Message(const char* message, const char* context, uint8_t depth, uint8_t count, const uint8_t* tags,
                        uint32_t seconds, uint32_t microseconds)
    {
        std::lock_guard<std::mutex> hold(Mutex());
        MessageStore().push_back(
            {message, context, depth, std::vector<uint8_t>(tags, tags + count), seconds, microseconds});
    }
    // Prints every record completed so far (a pass on the calling thread).
    static void Collect() { QLS::CLogManager::Instance()->CollectOnce(); }
    // Collects, then answers whether some printed line contains text.
    static bool Logged(const std::string& text)
    {
        Collect();
        for (const std::string& line : Lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    // Collects, then counts the printed lines that contain text.
    static int Count(const std::string& text)
    {
        Collect();
        int count = 0;
        for (const std::string& line : Lines())
            count += line.find(text) != std::string::npos;
        return count;
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& LineStore()
    {
        static std::vector<std::string> v;
        return v;
    }
    static std::vector<QLSCaptured>& MessageStore()
    {
        static std::vector<QLSCaptured> v;
        return v;
    }
};

// Starts logging with every level on and the plain lines captured.
class QLSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLSCapture::Clear();
        QLS::Start();
        QLS::CLogManager::SetOutputCallback(&QLSCapture::Line);
        for (int tag = 0; tag < QLS::kLevelCount; ++tag)
            QLS::CLogManager::SetTagEnabled(tag, true);
        QLS::SetEnabled(true);
    }
    void TearDown() override
    {
        QLS::Stop();
        QLS::CLogManager::SetOutputCallback(&QLS::WriteStandardError);
        QLS::CLogManager::SetClock(nullptr);
    }
};
