#define UNW_LOCAL_ONLY
#include "platform/StackTrace.h"

#include <dlfcn.h>
#include <libunwind.h>
#include <cstring>

#include "platform/CrashSafeIo.h"
#include "platform/CrashTextFormat.h"

namespace KyCrash {

void StackWalker::Frame(uintptr_t address, uintptr_t lookup, const char* function)
{
    Dl_info info{};
    const char* module = "(module-name not available)";
    if (dladdr(reinterpret_cast<void*>(lookup), &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] != 0)
        module = FileNameOf(info.dli_fname);
    if (function == nullptr || function[0] == 0)
        function = info.dli_sname != nullptr ? info.dli_sname : "(function-name not available)";
    char line[1024];
    FormatNarrow(line, sizeof(line), "%p (%s): %s: %s\n", reinterpret_cast<void*>(address), module,
                 "(filename not available)", function);
    OnOutput(line);
}

void StackWalker::Error(const char* what, int code, uintptr_t address)
{
    char line[256];
    FormatNarrow(line, sizeof(line), "ERROR: %s, GetLastError: %d (Address: %p)\n", what, code,
                 reinterpret_cast<void*>(address));
    OnOutput(line);
}

void StackWalker::ShowCallstack(const KyExceptionPointers* exception)
{
    unw_context_t context;
    unw_cursor_t cursor;
    int rc;
    if (exception != nullptr && exception->context != nullptr) {
        static_assert(sizeof(unw_context_t) >= sizeof(ucontext_t));
        memcpy(&context, exception->context, sizeof(ucontext_t));
        rc = unw_init_local2(&cursor, &context, exception->signalFrame ? UNW_INIT_SIGNAL_FRAME : 0);
    } else {
        unw_getcontext(&context);
        rc = unw_init_local(&cursor, &context);
    }
    if (rc != 0) {
        Error("unw_init_local", rc, 0);
        return;
    }
    unw_word_t lastIp = 0;
    unw_word_t lastSp = 0;
    bool afterSignal = false;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        unw_word_t ip = 0;
        unw_word_t sp = 0;
        unw_get_reg(&cursor, UNW_REG_IP, &ip);
        unw_get_reg(&cursor, UNW_REG_SP, &sp);
        if (ip == 0)
            return;
        if (frame > 0 && ip == lastIp && sp == lastSp) {
            Error("StackWalk-Endless-Callstack!", 0, ip);
            return;
        }
        char name[512];
        unw_word_t offset = 0;
        const bool named = unw_get_proc_name(&cursor, name, sizeof(name), &offset) == 0;
        // A return address points behind the call; the first frame of a
        // signal or of a captured context is exact.
        const bool exact = frame == 0 || afterSignal;
        Frame(ip, exact ? ip : ip - 1, named ? name : nullptr);
        afterSignal = unw_is_signal_frame(&cursor) > 0;
        lastIp = ip;
        lastSp = sp;
        rc = unw_step(&cursor);
        if (rc <= 0) {
            if (rc < 0)
                Error("unw_step", rc, ip);
            return;
        }
    }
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

void DumpStackTrace(CrashReportWriter& w, const KyExceptionPointers* exception)
{
    w.Printf("\r\n\r\nStack Trace:\r\n");
    StackTrace trace(w);
    trace.ShowCallstack(exception);
}

}  // namespace KyCrash
