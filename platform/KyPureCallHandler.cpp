#include "platform/KyPureCallHandler.h"

#include <unistd.h>
#include <atomic>
#include <exception>

namespace {

std::atomic<KyPureCallHandler> g_handler{nullptr};

}  // namespace

KyPureCallHandler KySetPureCallHandler(KyPureCallHandler handler)
{
    return g_handler.exchange(handler);
}

KyPureCallHandler KyGetPureCallHandler()
{
    return g_handler.load();
}

// The runtime calls this for every pure virtual call of the program; the
// definition here takes the place of the runtime's own.
extern "C" void __cxa_pure_virtual()
{
    if (const KyPureCallHandler handler = g_handler.load())
        handler();
    static constexpr char kMessage[] = "pure virtual method called\n";
    (void)!write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    std::terminate();
}
