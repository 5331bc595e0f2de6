#include "platform/StackTrace.h"

#include <cstring>

#include "platform/CrashSafeIo.h"
#include "platform/CrashSymbols.h"
#include "platform/CrashTextFormat.h"

namespace KyCrash {

void StackWalker::Frame(uintptr_t address, uintptr_t lookup)
{
    CrashModule module;
    const bool known = FindCrashModule(lookup, module) && module.path[0] != 0;
    const char* moduleName = known ? FileNameOf(module.path) : "(module-name not available)";
    char function[512] = "(function-name not available)";
    uint64_t offset = 0;
    char symbol[400];
    if (known && FindElfFunction(module.path, lookup - module.bias, symbol, sizeof(symbol), offset))
        FormatNarrow(function, sizeof(function), "%s+0x%I64x", symbol, static_cast<unsigned long long>(offset));
    char line[1024];
    if (known) {
        FormatNarrow(line, sizeof(line), "%p (%s): %s: %s [%s+0x%I64x]\n", reinterpret_cast<void*>(address), moduleName,
                     "(filename not available)", function, moduleName,
                     static_cast<unsigned long long>(address - module.bias));
    } else {
        FormatNarrow(line, sizeof(line), "%p (%s): %s: %s\n", reinterpret_cast<void*>(address), moduleName,
                     "(filename not available)", function);
    }
    OnOutput(line);
}

void StackWalker::Error(const char* what, int code, uintptr_t address)
{
    char line[256];
    FormatNarrow(line, sizeof(line), "ERROR: %s, GetLastError: %d (Address: %p)\n", what, code,
                 reinterpret_cast<void*>(address));
    OnOutput(line);
}

void StackWalker::ShowCallstack(const CrashStack& stack)
{
    for (int i = 0; i < stack.count; ++i) {
        const CrashFrame& frame = stack.frames[i];
        // A return address points behind the call: name the call itself.
        Frame(frame.ip, frame.exact ? frame.ip : frame.ip - 1);
    }
    if (stack.error != nullptr)
        Error(stack.error, stack.errorCode, stack.errorAddress);
}

void StackTrace::OnOutput(const char* text)
{
    // The walker's lines end in '\n'; the report ends them with "\r\n".
    char line[1024];
    CopyText(line, sizeof(line), text);
    const size_t n = strlen(line);
    if (n > 0 && line[n - 1] == '\n')
        line[n - 1] = 0;
    m_writer.Printf("%s\r\n", line);
}

void DumpStackTrace(CrashReportWriter& w, const CrashStack& stack)
{
    w.Printf("\r\n\r\nStack Trace:\r\n");
    StackTrace trace(w);
    trace.ShowCallstack(stack);
}

}  // namespace KyCrash
