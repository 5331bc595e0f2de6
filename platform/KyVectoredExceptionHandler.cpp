#include "platform/KyVectoredExceptionHandler.h"

#include <signal.h>
#include <ucontext.h>
#include <atomic>
#include <mutex>

#include "platform/CrashExceptionCodes.h"

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr std::size_t kSignalCount = std::size(kFaultSignals);
constexpr std::size_t kMaxHandlers = 4;

// Read inside the signal handler: plain atomics, newest handler first.
std::atomic<KyVectoredHandler> g_handlers[kMaxHandlers];
std::atomic<std::size_t> g_handlerCount{0};
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_signalsSet{false};
std::mutex g_addMutex;

std::size_t SignalSlot(int signal)
{
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (kFaultSignals[i] == signal)
            return i;
    }
    return 0;
}

uintptr_t Register(const ucontext_t* context, int which)
{
#if defined(__x86_64__)
    return context != nullptr ? static_cast<uintptr_t>(context->uc_mcontext.gregs[which]) : 0;
#else
    (void)context;
    (void)which;
    return 0;
#endif
}

void FillRecord(int signal, const siginfo_t* info, const ucontext_t* context, KyExceptionRecord& record)
{
    record.signal = signal;
#if defined(__x86_64__)
    record.address = Register(context, REG_RIP);
    const uintptr_t stackPointer = Register(context, REG_RSP);
#else
    const uintptr_t stackPointer = 0;
#endif
    // Only a fault raised by the processor carries a faulting address.
    const bool fault = info != nullptr && info->si_code > 0;
    const uintptr_t faultAddress = fault ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
    record.code = KyCrash::ExceptionCodeForSignal(signal, fault ? info->si_code : 0, faultAddress, stackPointer);
    if (fault && signal == SIGSEGV) {
        record.numberParameters = 2;
#if defined(__x86_64__)
        // Bit 1 of the page-fault error code: the access was a write.
        record.parameters[0] = (Register(context, REG_ERR) & 2) != 0 ? 1 : 0;
#endif
        record.parameters[1] = faultAddress;
    }
}

// The handler that was there before: called as the system would have.
void PassOn(int signal, siginfo_t* info, void* context)
{
    const struct sigaction& previous = g_previous[SignalSlot(signal)];
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler == SIG_IGN)
        return;
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
        return;
    }
    // The default action: a fault raised by the processor comes back at once
    // when the instruction runs again; a sent signal is sent again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    if (info == nullptr || info->si_code <= 0)
        raise(signal);
}

void OnFault(int signal, siginfo_t* info, void* raw)
{
    auto* context = static_cast<ucontext_t*>(raw);
    KyExceptionRecord record;
    FillRecord(signal, info, context, record);
    KyExceptionPointers pointers{&record, context, true};
    const std::size_t count = g_handlerCount.load();
    for (std::size_t i = count; i > 0; --i) {
        const KyVectoredHandler handler = g_handlers[i - 1].load();
        if (handler != nullptr && handler(&pointers) != kKyContinueSearch)
            return;
    }
    PassOn(signal, info, raw);
}

bool SetSignals()
{
    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (sigaction(kFaultSignals[i], &action, &g_previous[i]) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool KyAddVectoredExceptionHandler(KyVectoredHandler handler)
{
    std::lock_guard<std::mutex> hold(g_addMutex);
    if (handler == nullptr)
        return false;
    const std::size_t count = g_handlerCount.load();
    for (std::size_t i = 0; i < count; ++i) {
        if (g_handlers[i].load() == handler)
            return true;
    }
    if (count == kMaxHandlers)
        return false;
    // Stored before it is counted, so the signal handler never sees a gap.
    g_handlers[count].store(handler);
    g_handlerCount.store(count + 1);
    if (!g_signalsSet.load()) {
        if (!SetSignals()) {
            g_handlerCount.store(count);
            g_handlers[count].store(nullptr);
            return false;
        }
        g_signalsSet.store(true);
    }
    return true;
}

bool KyIsVectoredExceptionHandlerAdded(KyVectoredHandler handler)
{
    const std::size_t count = g_handlerCount.load();
    for (std::size_t i = 0; i < count; ++i) {
        if (g_handlers[i].load() == handler)
            return true;
    }
    return false;
}
