// Installs a KyDOFErrorReporter for the life of a test and keeps what it
// receives, so that tests can check which reports a path makes.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "framework/KyDOFErrorReporter.h"

// Installs the given reporter for the life of the object, then none.
class ScopedReporter {
public:
    ScopedReporter(KyDOFReportFunction reporter, void* context) { KyDOFInstallErrorReporter(reporter, context); }
    ~ScopedReporter() { KyDOFInstallErrorReporter(nullptr, nullptr); }
    ScopedReporter(const ScopedReporter&) = delete;
    ScopedReporter& operator=(const ScopedReporter&) = delete;
};

struct CapturedReport {
    int severity;
    std::string file;
    int line;
    std::string message;
};

class ReportCapture {
public:
    ReportCapture() : installed_(&ReportCapture::Receive, this) {}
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
    ScopedReporter installed_;  // last: installed once the rest exists, removed first
};
