#include "platform/CXCrashHandler.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/CrashAltStack.h"
#include "platform/CrashExceptionCodes.h"
#include "platform/CrashMiniDump.h"
#include "platform/CrashReportPaths.h"
#include "platform/CrashReportRetention.h"
#include "platform/CrashReportSections.h"
#include "platform/CrashReportWriter.h"
#include "platform/CrashSafeIo.h"
#include "platform/CrashStackWalk.h"
#include "platform/CrashTextFormat.h"
#include "platform/StackTrace.h"

extern char** environ;

// For the functions that run after a fault: AddressSanitizer's bookkeeping
// before a call that does not return reads the thread's stack bounds, which
// allocates, so it is left out of them.
#define KY_CRASH_PATH __attribute__((no_sanitize("address")))

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kFatalSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

// How long a second crashing thread waits for the report of the first.
constexpr int kWaitForReportMs = 10000;
// Reports of one program kept in the report folder (older ones go when the
// handler is next installed).
constexpr size_t kKeptReports = 10;

// The once flag: true until the first report attempt.
std::atomic<bool> g_reportAllowed{true};
// The thread that writes the report, and whether it has finished.
std::atomic<pid_t> g_reportingThread{0};
std::atomic<bool> g_reportFinished{false};
std::atomic<bool> g_installed{false};
std::mutex g_installMutex;

// The report buffer and the walked stack; only the thread that cleared the
// once flag uses them.
KyCrash::CrashReportWriter g_report;
KyCrash::CrashStack g_stack;

// The debugger channel of the crash handler: standard error.
void DebugOutput(const char* text)
{
    KyCrash::WriteAll(STDERR_FILENO, text, strlen(text));
}

int CreateReportFile(const char* folder, const char* stem, const char* extension)
{
    char path[KyCrash::kPathCapacity];
    KyCrash::CopyText(path, sizeof(path), folder);
    KyCrash::AppendText(path, sizeof(path), stem);
    KyCrash::AppendText(path, sizeof(path), extension);
    // The report describes the process's memory: readable by its user only.
    // An existing file is never overwritten.
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Creates the report file under a name of its own (time and process id, and
// a number behind them in the unlikely case that name is taken); stem gets
// the name without extension, for the minidump beside it.
int CreateUniqueReport(const char* folder, const char* baseName, char* stem, size_t capacity)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    KyCrash::ReportStem(baseName, now.tv_sec, getpid(), stem, capacity);
    const size_t length = strlen(stem);
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1) {
            stem[length] = 0;
            char suffix[16];
            KyCrash::FormatNarrow(suffix, sizeof(suffix), "-%d", attempt);
            KyCrash::AppendText(stem, capacity, suffix);
        }
        const int fd = CreateReportFile(folder, stem, ".log");
        if (fd >= 0 || errno != EEXIST || attempt == 9)
            return fd;
    }
}

void WriteHeadline(KyCrash::CrashReportWriter& w, const char* baseName, const KyExceptionPointers& e)
{
    KyCrash::MapEntry region;
    const char* module = "Unknown";
    if (KyCrash::ProcMapsReader::Find(e.record->address, region) && region.path[0] != 0)
        module = KyCrash::FileNameOf(region.path);
    unsigned cs = 0;
#if defined(__x86_64__)
    if (e.context != nullptr)
        cs = static_cast<unsigned>(e.context->uc_mcontext.gregs[REG_CSGSFS] & 0xFFFF);
#endif
    w.Printf("%s caused %s (0x%08x) \r\nin module %s at %04x:%08I64x.\r\n\r\n", baseName,
             KyCrash::GetExceptionDescription(e.record->code), e.record->code, module, cs,
             static_cast<unsigned long long>(e.record->address));
}

uintptr_t StackPointerOf(const ucontext_t* context)
{
#if defined(__x86_64__)
    return context != nullptr ? static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]) : 0;
#else
    (void)context;
    return 0;
#endif
}

void WriteReport(KyCrash::CrashReportWriter& w, const char* modulePath, const char* baseName,
                 const KyExceptionPointers& e)
{
    static constexpr char16_t kByteOrderMark = 0xFEFF;
    KyCrash::WriteAll(w.Fd(), &kByteOrderMark, sizeof(kByteOrderMark));
    WriteHeadline(w, baseName, e);
    KyCrash::DumpSystemInformation(w, modulePath);
    if (e.record->code == KyCrash::kExceptionAccessViolation && e.record->numberParameters >= 2) {
        w.Printf("\r\n%s location %08I64x caused an access violation.\r\n",
                 e.record->parameters[0] == 0 ? "Read from" : "Write to",
                 static_cast<unsigned long long>(e.record->parameters[1]));
    }
    KyCrash::DumpCompilerOptions(w);
    if (e.context != nullptr)
        KyCrash::DumpRegisters(w, *e.context);
    KyCrash::DumpCodeBytes(w, e.record->address);
    KyCrash::DumpStackTrace(w, g_stack);
    KyCrash::DumpStack(w, g_stack);
    KyCrash::DumpEnvironment(w, environ);
    KyCrash::DumpModuleList(w);
    w.Printf("\r\n===== [end of %s] =====\r\n", "ERRORLOG.TXT");
    w.Flush();
}

// Starts the crash-report program without waiting; false when it cannot be.
bool StartReporter(const char* modulePath, int reportNumber)
{
    char program[KyCrash::kPathCapacity];
    KyCrash::ReporterPath(modulePath, program, sizeof(program));
    char number[16];
    KyCrash::FormatNarrow(number, sizeof(number), "%d", reportNumber);
    const char* hostName = KyCrash::FileNameOf(modulePath);
    char commandLine[2 * KyCrash::kPathCapacity];
    KyCrash::FormatNarrow(commandLine, sizeof(commandLine), "%s \"%s\" %s\r\n", program, hostName, number);
    DebugOutput(commandLine);
    if (access(program, X_OK) != 0)
        return false;

    char hostArg[KyCrash::kPathCapacity];
    KyCrash::CopyText(hostArg, sizeof(hostArg), hostName);
    char* argv[] = {program, hostArg, number, nullptr};
    // The reporter starts with no blocked signals and default crash handling.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : kFatalSignals)
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int rc = posix_spawn(&child, program, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return rc == 0;
}

}  // namespace

struct CXCrashHandler::PreviousAction {
    struct sigaction action {};
    bool saved = false;
};

CXCrashHandler& CXCrashHandler::Instance()
{
    static CXCrashHandler handler;
    return handler;
}

CXCrashHandler::~CXCrashHandler()
{
    std::lock_guard<std::mutex> held(g_installMutex);
    RestoreHandlers();
}

void CXCrashHandler::Install()
{
    CXCrashHandler& handler = Instance();
    std::lock_guard<std::mutex> held(g_installMutex);
    handler.InstallHandlers();
}

void CXCrashHandler::Uninstall()
{
    CXCrashHandler& handler = Instance();
    std::lock_guard<std::mutex> held(g_installMutex);
    handler.RestoreHandlers();
}

bool CXCrashHandler::IsInstalled()
{
    return g_installed.load();
}

int CXCrashHandler::TakeBackSignals()
{
    CXCrashHandler& handler = Instance();
    std::lock_guard<std::mutex> held(g_installMutex);
    if (!handler.m_installed)
        return 0;
    int taken = 0;
    for (int signal : kFatalSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_sigaction == &CXCrashHandler::OnFatalSignal)
            continue;
        struct sigaction action {};
        action.sa_sigaction = &CXCrashHandler::OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        if (sigaction(signal, &action, nullptr) == 0)
            ++taken;
    }
    return taken;
}

bool CXCrashHandler::HandlesFatalSignals()
{
    for (int signal : kFatalSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) == 0 ||
            current.sa_sigaction != &CXCrashHandler::OnFatalSignal)
            return false;
    }
    return true;
}

void CXCrashHandler::InstallHandlers()
{
    if (!m_mainThreadStack && gettid() == getpid())
        m_mainThreadStack = std::make_unique<CrashAltStack>();
    if (m_installed)
        return;
    KyCrash::CaptureCrashSystemFacts();
    KyCrash::PrimeCrashStackWalk();
    PruneOldReports();
    m_previous = std::make_unique<PreviousAction[]>(kFatalSignalCount);
    struct sigaction action {};
    action.sa_sigaction = &CXCrashHandler::OnFatalSignal;
    // SA_NODEFER: a fault inside the handler reaches it again and ends the
    // process instead of leaving the kernel to kill it half-way.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kFatalSignalCount; ++i)
        m_previous[i].saved = sigaction(kFatalSignals[i], &action, &m_previous[i].action) == 0;
    m_previousTerminate = std::set_terminate(&CXCrashHandler::OnTerminate);
    m_installed = true;
    g_installed.store(true);
}

void CXCrashHandler::PruneOldReports()
{
    char folder[KyCrash::kPathCapacity];
    char modulePath[KyCrash::kPathCapacity];
    char baseName[KyCrash::kPathCapacity];
    if (!KyCrash::ReportFolder(folder, sizeof(folder)))
        return;
    KyCrash::ModulePath(modulePath, sizeof(modulePath));
    KyCrash::ReportBaseName(modulePath, baseName, sizeof(baseName));
    KyCrash::PruneCrashReports(folder, baseName, kKeptReports);
}

void CXCrashHandler::RestoreHandlers()
{
    if (!m_installed)
        return;
    for (size_t i = 0; i < kFatalSignalCount; ++i) {
        if (m_previous[i].saved)
            sigaction(kFatalSignals[i], &m_previous[i].action, nullptr);
    }
    std::set_terminate(m_previousTerminate);
    m_installed = false;
    g_installed.store(false);
}

int CXCrashHandler::TopLevelFilter(KyExceptionPointers* exception)
{
    return RecordExceptionInfo(exception, 1);
}

int CXCrashHandler::RecordExceptionInfo(KyExceptionPointers* exception, int reportNumber)
{
    DebugOutput("in RecordExceptionInfo\r\n");
    if (!g_reportAllowed.exchange(false))
        return 0;
    g_reportingThread.store(gettid());
    struct Finished {
        ~Finished() { g_reportFinished.store(true); }
    } finished;

    KyExceptionRecord none;
    KyExceptionPointers empty{&none, nullptr, false};
    const KyExceptionPointers& e = exception != nullptr && exception->record != nullptr ? *exception : empty;

    char folder[KyCrash::kPathCapacity];
    if (KyCrash::ReportFolder(folder, sizeof(folder))) {
        if (!KyCrash::MakeDirectories(folder))
            DebugOutput("ERROR CREATING CRASH LOG DIRECTORY");
        DebugOutput(folder);
        DebugOutput("\r\n");
    }
    char modulePath[KyCrash::kPathCapacity];
    KyCrash::ModulePath(modulePath, sizeof(modulePath));
    char baseName[KyCrash::kPathCapacity];
    KyCrash::ReportBaseName(modulePath, baseName, sizeof(baseName));

    // The stack is walked once, for the trace, the raw stack and the minidump.
    KyCrash::WalkCrashStack(&e, g_stack);

    char stem[KyCrash::kPathCapacity];
    const int report = CreateUniqueReport(folder, baseName, stem, sizeof(stem));
    if (report < 0) {
        DebugOutput("Error creating exception report\r\n");
        return 0;
    }
    g_report.Reset(report);
    WriteReport(g_report, modulePath, baseName, e);
    fsync(report);
    close(report);
    g_report.Reset(-1);

    const int dump = CreateReportFile(folder, stem, ".dmp");
    if (dump >= 0) {
        DebugOutput("writing minidump\r\n");
        KyCrash::WriteMiniDump(dump, e.context != nullptr ? &e : nullptr, g_stack);
        fsync(dump);
        close(dump);
    }
    if (KyCrash::DebuggerPresent())
        return 0;
    return StartReporter(modulePath, reportNumber) ? 1 : 0;
}

KY_CRASH_PATH void CXCrashHandler::EndCrashedProcess()
{
    // Another thread writes the report (or is about to name itself as its
    // writer): let it finish; it ends the process. The writer itself, back
    // here after a fault inside the report, ends the process at once.
    if (g_reportingThread.load() != gettid()) {
        const timespec step{0, 10 * 1000 * 1000};
        for (int waited = 0; waited < kWaitForReportMs && !g_reportFinished.load(); waited += 10)
            nanosleep(&step, nullptr);
    }
    _exit(kCrashExitCode);
}

KY_CRASH_PATH void CXCrashHandler::OnFatalSignal(int signal, siginfo_t* info, void* raw)
{
    auto* context = static_cast<ucontext_t*>(raw);
    KyExceptionRecord record;
    record.signal = signal;
#if defined(__x86_64__)
    record.address = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#endif
    // Only a fault raised by the processor carries a faulting address.
    const bool fault = info != nullptr && info->si_code > 0 && signal != SIGABRT;
    const uintptr_t faultAddress = fault ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
    record.code =
        KyCrash::ExceptionCodeForSignal(signal, fault ? info->si_code : 0, faultAddress, StackPointerOf(context));
    if (fault && signal == SIGSEGV) {
        record.numberParameters = 2;
#if defined(__x86_64__)
        // Bit 1 of the page-fault error code: the access was a write.
        record.parameters[0] = (context->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? 1 : 0;
#endif
        record.parameters[1] = faultAddress;
    }
    KyExceptionPointers pointers{&record, context, true};
    TopLevelFilter(&pointers);
    EndCrashedProcess();
}

KY_CRASH_PATH void CXCrashHandler::OnTerminate()
{
    ucontext_t context;
    getcontext(&context);
    KyExceptionRecord record;
    record.code = KyCrash::kExceptionCxx;
#if defined(__x86_64__)
    record.address = static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
#endif
    KyExceptionPointers pointers{&record, &context, false};
    TopLevelFilter(&pointers);
    EndCrashedProcess();
}
