// StackWalker walks the call stack of the calling thread (from a signal
// frame or a captured context) with libunwind and names each frame with the
// symbol tables; StackTrace writes its lines into a crash report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/CrashExceptionInfo.h"
#include "platform/CrashReportWriter.h"

namespace KyCrash {

class StackWalker {
public:
    static constexpr int kMaxFrames = 256;

    virtual ~StackWalker() = default;

    // Walks the stack from the context of exception (the calling thread's own
    // context when it is null), one OnOutput line per frame:
    // "%p (%s): %s: %s\n" (address, module, file name, function) with the
    // placeholders "(module-name not available)", "(filename not available)"
    // and "(function-name not available)", and failures as
    // "ERROR: %s, GetLastError: %d (Address: %p)\n".
    // Safe inside a signal handler that runs on the walked thread.
    void ShowCallstack(const KyExceptionPointers* exception);

protected:
    virtual void OnOutput(const char* text) = 0;

private:
    // address is shown; lookup (inside the call for a return address) names it.
    void Frame(uintptr_t address, uintptr_t lookup, const char* function);
    void Error(const char* what, int code, uintptr_t address);
};

// StackTrace: the walker of the crash report; every line goes to the report
// as "%s\r\n" without its own line end.
class StackTrace : public StackWalker {
public:
    explicit StackTrace(CrashReportWriter& writer) : m_writer(writer) {}

protected:
    void OnOutput(const char* text) override;

private:
    CrashReportWriter& m_writer;
};

// DumpStackTrace: the "Stack Trace" section of the report.
void DumpStackTrace(CrashReportWriter& w, const KyExceptionPointers* exception);

}  // namespace KyCrash
