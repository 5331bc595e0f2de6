/*
 * Loads libunwind at run time and walks the calling thread's frames, or those of a saved context,
 * into a CrashStack. PrimeCrashStackWalk has to come first: it fills the shared g_unwinder table,
 * which WalkCrashStack only reads. ReturnAddressSlot then works on the finished frame list. The
 * define must precede libunwind.h, whose macros choose the local-only entry points by it.
 */
#define UNW_LOCAL_ONLY
#include "platform/CrashStackWalk.h"

#include <dlfcn.h>
#include <libunwind.h>
#include <cstring>

#include "platform/CrashSafeIo.h"

namespace KyCrash {

namespace {

// libunwind is loaded privately (RTLD_LOCAL) rather than linked: linked, its
// _Unwind_* functions would take the place of the C++ runtime's unwinder for
// every exception of the process, and they are many times slower. Only its
// local-only walker is used, through these entry points.
#define KY_UNW_NAME_OF(macro) KY_UNW_TEXT(macro)
// The second macro level lets libunwind's own macros expand before quoting, so dlsym is given the
// exported symbol name and not the API name.
#define KY_UNW_TEXT(name) #name

struct Unwinder {
    decltype(&unw_tdep_getcontext) getContext = nullptr;
    decltype(&unw_init_local) initLocal = nullptr;
    decltype(&unw_init_local2) initLocal2 = nullptr;
    decltype(&unw_get_reg) getReg = nullptr;
    decltype(&unw_is_signal_frame) isSignalFrame = nullptr;
    decltype(&unw_step) step = nullptr;
    decltype(&unw_set_caching_policy) setCachingPolicy = nullptr;
    unw_addr_space_t* localAddressSpace = nullptr;
};

Unwinder g_unwinder;

template <class Pointer>
bool Find(void* library, const char* name, Pointer& pointer)
{
    pointer = reinterpret_cast<Pointer>(::dlsym(library, name));
    return pointer != nullptr;
}

// Loads the walker once; false when the library or an entry point is missing.
bool LoadUnwinder()
{
    // A non-null step marks the whole table as loaded, because g_unwinder is assigned only after
    // every lookup has succeeded.
    if (g_unwinder.step != nullptr)
        return true;
    void* library = ::dlopen("libunwind.so.8", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    // Lookups fill a local copy, so a library lacking one entry point leaves g_unwinder empty and
    // not half filled.
    Unwinder found;
    if (Find(library, KY_UNW_NAME_OF(unw_tdep_getcontext), found.getContext) &&
        Find(library, KY_UNW_NAME_OF(unw_init_local), found.initLocal) &&
        Find(library, KY_UNW_NAME_OF(unw_init_local2), found.initLocal2) &&
        Find(library, KY_UNW_NAME_OF(unw_get_reg), found.getReg) &&
        Find(library, KY_UNW_NAME_OF(unw_is_signal_frame), found.isSignalFrame) &&
        Find(library, KY_UNW_NAME_OF(unw_step), found.step) &&
        Find(library, KY_UNW_NAME_OF(unw_set_caching_policy), found.setCachingPolicy) &&
        Find(library, KY_UNW_NAME_OF(unw_local_addr_space), found.localAddressSpace)) {
        g_unwinder = found;
        return true;  // the library stays loaded for the process's life
    }
    ::dlclose(library);
    return false;
}

}  // namespace

void WalkCrashStack(const KyExceptionPointers* exception, CrashStack& stack)
{
    stack.count = 0;
    stack.error = nullptr;
    const Unwinder& u = g_unwinder;
    if (u.step == nullptr) {
        stack.error = "libunwind not loaded";
        stack.errorCode = 0;
        stack.errorAddress = 0;
        return;
    }
    unw_context_t context;
    unw_cursor_t cursor;
    int rc;
    if (exception != nullptr && exception->context != nullptr) {
        static_assert(sizeof(unw_context_t) >= sizeof(ucontext_t));
        memcpy(&context, exception->context, sizeof(ucontext_t));
        // The flag tells libunwind that the context's ip is the interrupted instruction itself and
        // not a return address.
        rc = u.initLocal2(&cursor, &context, exception->signalFrame ? UNW_INIT_SIGNAL_FRAME : 0);
    } else {
        u.getContext(&context);
        rc = u.initLocal(&cursor, &context);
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
        u.getReg(&cursor, UNW_REG_IP, &ip);
        u.getReg(&cursor, UNW_REG_SP, &sp);
        // A zero ip is taken as the stack's end, so no error is set.
        if (ip == 0)
            return;
        if (stack.count > 0) {
            const CrashFrame& last = stack.frames[stack.count - 1];
            // Both values must repeat: recursion can give the same ip again, but with a different
            // sp. Without this check a stuck cursor would fill all 256 frames.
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
        // Read before afterSignal is updated, so the flag still describes the previous frame. If
        // frame 2 is a signal frame, frame 3 is the interrupted code and its ip is exact.
        frame.exact = stack.count == 1 || afterSignal;
        afterSignal = u.isSignalFrame(&cursor) > 0;
        rc = u.step(&cursor);
        // Zero means there is no further frame and is a normal end; a negative value is a failure.
        // The frames gathered so far are kept either way.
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
    if (!LoadUnwinder())
        return;
    // The policy is set before the trial walk, so that walk already runs without the cache.
    g_unwinder.setCachingPolicy(*g_unwinder.localAddressSpace, UNW_CACHE_NONE);
    static CrashStack primer;
    WalkCrashStack(nullptr, primer);
}

uintptr_t ReturnAddressSlot(const CrashStack& stack, int index)
{
#if defined(__x86_64__)
    if (index < 1 || index >= stack.count || stack.frames[index].exact)
        return 0;
    // A call on x86-64 pushes the return address, and the caller's sp after the return is one word
    // higher. With sp 0x1008 the slot is 0x1000.
    const uintptr_t slot = stack.frames[index].sp - sizeof(uintptr_t);
    uintptr_t word = 0;
    // The slot is only computed, so the word there must match the walked ip before it is reported.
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
