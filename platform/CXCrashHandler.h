// CXCrashHandler: the process-wide crash handler. Once installed it catches
// the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) and
// std::terminate, writes a crash report and a minidump into the report folder
// "Vize_CrashReports", starts the crash-report program "Quillet" from the
// program's folder when there is one, and ends the process. At most one
// report is written per process; each gets a name of its own (program, time,
// process id) and the folder keeps the newest few of each program. After the
// fault nothing allocates memory or takes a lock.
#pragma once

#include <signal.h>
#include <atomic>
#include <exception>
#include <memory>

#include "platform/CrashExceptionInfo.h"

class CrashAltStack;

class CXCrashHandler {
public:
    // The process's exit code after a crash.
    static constexpr int kCrashExitCode = -1;

    // Installs the handlers (idempotent) and, when called on the main thread,
    // an alternate signal stack for it. Call it early from the main thread;
    // crash-reporting threads install it themselves.
    static void Install();
    // Puts back the handlers that were there before Install.
    static void Uninstall();
    static bool IsInstalled();
    // Sets this handler again for each fatal signal whose handler another
    // copy of the crash handler (a library's own) has put in its place since
    // Install; the handlers saved by Install stay the ones Uninstall puts
    // back. The number of signals taken back.
    static int TakeBackSignals();
    // True when every fatal signal is handled by this handler.
    static bool HandlesFatalSignals();

    // The filter of every crash: RecordExceptionInfo(exception, 1).
    static int TopLevelFilter(KyExceptionPointers* exception);

    // Writes the report and the minidump and starts the crash-report program.
    // 1 when the program was started, else 0; 0 at once for every call after
    // the first one of the process.
    static int RecordExceptionInfo(KyExceptionPointers* exception, int reportNumber);

    // Ends the process after a crash with kCrashExitCode. A thread that
    // crashes while another one writes the report waits (bounded) for that
    // report first; nothing returns from here.
    [[noreturn]] static void EndCrashedProcess();

    ~CXCrashHandler();
    CXCrashHandler(const CXCrashHandler&) = delete;
    CXCrashHandler& operator=(const CXCrashHandler&) = delete;

private:
    CXCrashHandler() = default;
    static CXCrashHandler& Instance();
    void InstallHandlers();
    void RestoreHandlers();
    static void PruneOldReports();

    static void OnFatalSignal(int signal, siginfo_t* info, void* context);
    static void OnTerminate();

    struct PreviousAction;
    std::unique_ptr<PreviousAction[]> m_previous;
    std::terminate_handler m_previousTerminate = nullptr;
    std::unique_ptr<CrashAltStack> m_mainThreadStack;
    bool m_installed = false;
};
