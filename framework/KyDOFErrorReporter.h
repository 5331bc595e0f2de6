// The object transport's process-wide reporting hook. Every transport class
// reports through KyDOFErrorReporter with a severity (0, 1 or 2), the source
// file text (such as "framework/Connection"), the line and a message. Until a
// reporter is installed the hook does nothing.
#pragma once

// An installed reporter receives the formatted message. It may be called from
// any thread, also concurrently, and must not install a reporter itself.
using KyDOFReportFunction = void (*)(void* context, int severity, const char* file, int line, const char* message);

// Installs the reporter (null: none) with its context. When this returns, no
// call of the reporter it replaced is still running.
void KyDOFInstallErrorReporter(KyDOFReportFunction reporter, void* context);

// The three severities a report carries (the values are the hook's own).
enum class KyDOFSeverity : int {
    kInfo = 0,
    kWarning = 1,
    kError = 2,
};

// The source text of every report made in one source file is the macro
// KYDOF_REPORT_SOURCE, which the file defines after its includes and
// undefines at its end (a unity build compiles several files as one):
//   #define KYDOF_REPORT_SOURCE "framework/Connection"
//   ... KYDOF_REPORT(kError, "text %d", value) ...
//   #undef KYDOF_REPORT_SOURCE
#define KYDOF_REPORT(severity, ...) KYDOF_REPORT_AT(severity, __LINE__, __VA_ARGS__)
// Reports with a line number that is part of the report's fixed text rather
// than the line of the call.
// The arguments (which may format an address or build a text) are
// evaluated only while a reporter is installed.
#define KYDOF_REPORT_AT(severity, line, ...)                                                                     \
    (KyDOFReporting()                                                                                            \
         ? KyDOFErrorReporter(static_cast<int>(KyDOFSeverity::severity), KYDOF_REPORT_SOURCE, line, __VA_ARGS__) \
         : void())

// True while a reporter is installed.
bool KyDOFReporting();

// Reports one event: printf-style format and arguments. Messages longer than
// 1023 bytes are cut. Allocates nothing, and nothing a reporter throws
// escapes from it.
void KyDOFErrorReporter(int severity, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
