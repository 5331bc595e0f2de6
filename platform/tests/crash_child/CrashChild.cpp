// A program that crashes on request, run by the crash-report tests in a
// process of its own: ky_crash_child MODE. It installs the crash handler the
// way a program does at start-up and then faults as MODE says.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/CXCrashHandler.h"
#include "platform/CrashExceptionCodes.h"
#include "platform/CrashReportPaths.h"
#include "platform/KyProgramHelp.h"
#include "platform/KyThreadCrashReport.h"
#include "platform/KyVersionNote.h"

KY_PROGRAM_VERSION(2, 1, 0, 17);

namespace {

volatile int* g_nowhere = nullptr;
volatile int g_zero = 0;
volatile int g_depthLimit = 1 << 30;

__attribute__((noinline, no_sanitize("undefined"))) void CrashChildWriteThroughNull()
{
    *g_nowhere = 42;
}

__attribute__((noinline, no_sanitize("undefined"))) int CrashChildDivideByZero(int value)
{
    return value / g_zero;
}

[[gnu::noinline]] int CrashChildRecurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth > g_depthLimit)
        return 0;
    return CrashChildRecurse(depth + 1) + frame[0];
}

[[gnu::noinline]] void CrashChildThrow()
{
    throw std::runtime_error("nobody catches this");
}

// A crash-reporting thread that runs one function.
class Worker : public KyThreadCrashReport {
public:
    explicit Worker(void (*body)()) : m_body(body) { SetName("CrashChild"); }
    void Run() override { m_body(); }

private:
    void (*m_body)();
};

int RunOnWorker(void (*body)())
{
    Worker worker(body);
    worker.Start();
    worker.Join();
    return 0;
}

// Two threads that fault at the same moment.
std::atomic<int> g_ready{0};

void FaultTogether()
{
    g_ready.fetch_add(1);
    while (g_ready.load() < 2) {
    }
    CrashChildWriteThroughNull();
}

int RunTwoFaults()
{
    Worker first(&FaultTogether);
    Worker second(&FaultTogether);
    first.Start();
    second.Start();
    first.Join();
    second.Join();
    return 0;
}

// Writes one report through the public entry point, tries a second one, then
// faults: only the first writes anything.
int RecordThenFault()
{
    ucontext_t context;
    getcontext(&context);
    KyExceptionRecord record;
    record.code = KyCrash::kExceptionAccessViolation;
    record.address = static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
    KyExceptionPointers pointers{&record, &context, false};
    const int first = CXCrashHandler::RecordExceptionInfo(&pointers, 1);
    const int second = CXCrashHandler::RecordExceptionInfo(&pointers, 1);
    std::printf("recorded %d %d\n", first, second);
    std::fflush(stdout);
    return RunOnWorker(&CrashChildWriteThroughNull);
}

// Keeps the token "QQz7tK3pWm9Xv2cR" in a local string of its frame while a
// callee faults. It is put together here ('Q', then kReversed backwards), so
// that only this stack holds it whole.
[[gnu::noinline]] void CrashChildTokenOnStack()
{
    static constexpr char kReversed[] = "Rc2vX9mWp3Kt7zQ";
    alignas(16) volatile char token[24] = {};
    token[0] = 'Q';
    for (size_t i = 0; i + 1 < sizeof(kReversed); ++i)
        token[sizeof(kReversed) - 1 - i] = kReversed[i];
    CrashChildWriteThroughNull();
    std::printf("%c\n", token[1]);
}

// A fault inside the allocator while it holds its lock. Under a sanitizer
// the allocator's hook faults on the first allocation after arming and any
// later allocation or release waits for ever, as a held lock makes it wait.
// Without one, malloc_stats() holds the arena lock while it prints to
// stderr, which is a stream that faults on its first write (run with the
// thread cache off, so that every allocation needs that lock).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));
std::atomic<bool> g_armed{false};
std::atomic<bool> g_faulted{false};

void HoldForEver()
{
    for (;;)
        pause();
}

void OnAllocation(const volatile void*, size_t)
{
    if (!g_armed.load())
        return;
    if (!g_faulted.exchange(true))
        CrashChildWriteThroughNull();
    HoldForEver();
}

void OnRelease(const volatile void*)
{
    if (g_faulted.load())
        HoldForEver();
}

ssize_t FaultOnWrite(void*, const char*, size_t)
{
    CrashChildWriteThroughNull();
    return -1;
}

int FaultInsideAllocator()
{
    if (__sanitizer_install_malloc_and_free_hooks != nullptr) {
        __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnRelease);
        g_armed.store(true);
        void* volatile block = std::malloc(64);
        std::free(block);
        return 0;
    }
    cookie_io_functions_t functions{};
    functions.write = &FaultOnWrite;
    FILE* faulting = fopencookie(nullptr, "w", functions);
    if (faulting == nullptr)
        return 4;
    setvbuf(faulting, nullptr, _IONBF, 0);
    stderr = faulting;
    malloc_stats();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: ky_crash_child MODE\n"
                    "Crashes on request (null-write, divide, stack-overflow, illegal, throw, ...), for the\n"
                    "crash-report tests."))
        return 0;
    CXCrashHandler::Install();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "null-write")
        return RunOnWorker(&CrashChildWriteThroughNull);
    if (mode == "divide")
        return RunOnWorker([] { std::printf("%d\n", CrashChildDivideByZero(7)); });
    if (mode == "stack-overflow")
        return RunOnWorker([] { std::printf("%d\n", CrashChildRecurse(0)); });
    if (mode == "illegal")
        return RunOnWorker([] { __builtin_trap(); });
    if (mode == "throw")
        return RunOnWorker(&CrashChildThrow);
    if (mode == "abort")
        std::abort();
    if (mode == "main-stack-overflow")
        return CrashChildRecurse(0);
    if (mode == "main-null-write") {
        CrashChildWriteThroughNull();
        return 0;
    }
    if (mode == "two-faults")
        return RunTwoFaults();
    if (mode == "record-then-fault")
        return RecordThenFault();
    if (mode == "token-on-stack") {
        CrashChildTokenOnStack();
        return 0;
    }
    if (mode == "fault-in-allocator")
        return FaultInsideAllocator();
    if (mode == "normal") {
        static std::atomic<bool> ran{false};
        RunOnWorker([] { ran.store(true); });
        std::printf("ran %d\n", ran.load() ? 1 : 0);
        return ran.load() ? 0 : 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
