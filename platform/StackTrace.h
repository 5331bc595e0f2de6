// StackWalker writes the frames of a walked call stack as text lines, each
// frame named by its module and, where the module's symbol table has it, its
// function; StackTrace writes those lines into a crash report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/CrashReportWriter.h"
#include "platform/CrashStackWalk.h"

namespace KyCrash {

class StackWalker {
public:
    virtual ~StackWalker() = default;

    // One OnOutput line per frame: "%p (%s): %s: %s [%s+0x%x]\n" (address,
    // module, file name, function, and the module with the address a tool
    // such as addr2line resolves in its file) with the placeholders
    // "(module-name not available)", "(filename not available)" and
    // "(function-name not available)"; a walk that stopped early ends with
    // "ERROR: %s, GetLastError: %d (Address: %p)\n".
    // Safe inside a signal handler.
    void ShowCallstack(const CrashStack& stack);

protected:
    virtual void OnOutput(const char* text) = 0;

private:
    // address is shown; lookup (inside the call for a return address) names it.
    void Frame(uintptr_t address, uintptr_t lookup);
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
void DumpStackTrace(CrashReportWriter& w, const CrashStack& stack);

}  // namespace KyCrash
