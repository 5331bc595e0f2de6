#include "framework/KyDOFErrorReporter.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <shared_mutex>

namespace {

struct Hook {
    // Reports share the lock, installation takes it alone, so a reporter is
    // never replaced while one of its calls runs. A leaf lock.
    std::shared_mutex lock;
    KyDOFReportFunction reporter = nullptr;
    void* context = nullptr;
    // Whether reporter is set, read without the lock by KyDOFReporting.
    std::atomic<bool> installed{false};
};

// Never destroyed: threads may still report while the process exits.
Hook& TheHook()
{
    static Hook* hook = new Hook;
    return *hook;
}

}  // namespace

void KyDOFInstallErrorReporter(KyDOFReportFunction reporter, void* context)
{
    Hook& hook = TheHook();
    std::unique_lock<std::shared_mutex> guard(hook.lock);
    hook.reporter = reporter;
    hook.context = context;
    hook.installed.store(reporter != nullptr, std::memory_order_relaxed);
}

bool KyDOFReporting()
{
    return TheHook().installed.load(std::memory_order_relaxed);
}

void KyDOFErrorReporter(int severity, const char* file, int line, const char* format, ...)
{
    Hook& hook = TheHook();
    std::shared_lock<std::shared_mutex> guard(hook.lock);
    if (hook.reporter == nullptr) {
        return;
    }
    char message[1024];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (written < 0) {
        message[0] = '\0';
    }
    try {
        hook.reporter(hook.context, severity, file != nullptr ? file : "", line, message);
    } catch (...) {
        // A report must never break the path that made it (a receive thread).
    }
}
