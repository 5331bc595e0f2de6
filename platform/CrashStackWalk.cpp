#define UNW_LOCAL_ONLY
#include "platform/CrashStackWalk.h"

#include <libunwind.h>
#include <cstring>

#include "platform/CrashSafeIo.h"

namespace KyCrash {

void WalkCrashStack(const KyExceptionPointers* exception, CrashStack& stack)
{
    stack.count = 0;
    stack.error = nullptr;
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
        stack.error = "unw_init_local";
        stack.errorCode = rc;
        stack.errorAddress = 0;
        return;
    }
    bool afterSignal = false;
    while (stack.count < CrashStack::kMaxFrames) {
        unw_word_t ip = 0;
        unw_word_t sp = 0;
        unw_get_reg(&cursor, UNW_REG_IP, &ip);
        unw_get_reg(&cursor, UNW_REG_SP, &sp);
        if (ip == 0)
            return;
        if (stack.count > 0) {
            const CrashFrame& last = stack.frames[stack.count - 1];
            if (ip == last.ip && sp == last.sp) {
                stack.error = "StackWalk-Endless-Callstack!";
                stack.errorCode = 0;
                stack.errorAddress = ip;
                return;
            }
        }
        CrashFrame& frame = stack.frames[stack.count++];
        frame.ip = ip;
        frame.sp = sp;
        frame.exact = stack.count == 1 || afterSignal;
        afterSignal = unw_is_signal_frame(&cursor) > 0;
        rc = unw_step(&cursor);
        if (rc <= 0) {
            if (rc < 0) {
                stack.error = "unw_step";
                stack.errorCode = rc;
                stack.errorAddress = ip;
            }
            return;
        }
    }
}

void PrimeCrashStackWalk()
{
    unw_set_caching_policy(unw_local_addr_space, UNW_CACHE_NONE);
    static CrashStack primer;
    WalkCrashStack(nullptr, primer);
}

uintptr_t ReturnAddressSlot(const CrashStack& stack, int index)
{
#if defined(__x86_64__)
    if (index < 1 || index >= stack.count || stack.frames[index].exact)
        return 0;
    const uintptr_t slot = stack.frames[index].sp - sizeof(uintptr_t);
    uintptr_t word = 0;
    if (!SafeRead(&word, slot, sizeof(word)) || word != stack.frames[index].ip)
        return 0;
    return slot;
#else
    (void)stack;
    (void)index;
    return 0;
#endif
}

}  // namespace KyCrash
