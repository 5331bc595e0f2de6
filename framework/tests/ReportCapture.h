// Installs a KyDOFErrorReporter for the life of a test and keeps what it
// receives, so that tests can check which reports a path makes.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "framework/KyDOFErrorReporter.h"

struct CapturedReport {
    int severity;
    std::string file;
    int line;
    std::string message;
};

class ReportCapture {
public:
    ReportCapture() { KyDOFInstallErrorReporter(&ReportCapture::Receive, this); }
    ~ReportCapture() { KyDOFInstallErrorReporter(nullptr, nullptr); }
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    std::vector<CapturedReport> Reports()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return reports_;
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> messages;
        for (const CapturedReport& report : Reports()) {
            messages.push_back(report.message);
        }
        return messages;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock_);
        reports_.clear();
    }

private:
    static void Receive(void* context, int severity, const char* file, int line, const char* message)
    {
        auto* self = static_cast<ReportCapture*>(context);
        std::lock_guard<std::mutex> guard(self->lock_);
        self->reports_.push_back(CapturedReport{severity, file, line, message});
    }

    std::mutex lock_;
    std::vector<CapturedReport> reports_;
};
