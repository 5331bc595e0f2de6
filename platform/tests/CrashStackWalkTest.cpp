// The crash stack walk: it finds the calling thread's frames once primed,
// and the unwinder it loads stays out of the way of the process's exceptions.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/CrashStackWalk.h"

namespace {

// Not inlined, so that its own frame and its caller's are on the stack.
[[gnu::noinline]] void WalkHere(KyCrash::CrashStack& stack)
{
    KyCrash::WalkCrashStack(nullptr, stack);
    asm volatile("" ::: "memory");  // keeps the call from becoming a tail call
}

// The file of the loaded object that defines symbol for the whole process.
std::string ObjectDefining(const char* symbol)
{
    void* address = ::dlsym(RTLD_DEFAULT, symbol);
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

}  // namespace

TEST(CrashStackWalk, FindsTheCallersFramesOncePrimed)
{
    KyCrash::PrimeCrashStackWalk();
    static KyCrash::CrashStack stack;
    WalkHere(stack);
    EXPECT_EQ(nullptr, stack.error) << stack.error;
    ASSERT_GE(stack.count, 3);
    // Frame 0 is the walk itself; frame 1 returns into WalkHere, a few
    // bytes behind its start.
    const uintptr_t start = reinterpret_cast<uintptr_t>(&WalkHere);
    EXPECT_GT(stack.frames[1].ip, start);
    EXPECT_LT(stack.frames[1].ip, start + 512);
}

TEST(CrashStackWalk, ExceptionsKeepTheRuntimesUnwinderAfterPriming)
{
    KyCrash::PrimeCrashStackWalk();
    for (const char* symbol : {"_Unwind_RaiseException", "_Unwind_Resume", "_Unwind_GetIP"}) {
        const std::string object = ObjectDefining(symbol);
        ASSERT_FALSE(object.empty()) << symbol;
        EXPECT_EQ(std::string::npos, object.find("libunwind")) << symbol << " comes from " << object;
    }
    EXPECT_THROW(throw std::runtime_error("thrown"), std::runtime_error);
}
