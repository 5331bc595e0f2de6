#include "surfaceapp/hardware/HardwareAppHooks.h"

#include "platform/KyLock.h"

#include <utility>

namespace {

// A leaf: held only to copy the pointer.
KyLock& HooksLock()
{
    static KyLock lock("hardware app hooks");
    return lock;
}

std::shared_ptr<HardwareAppHooks>& Published()
{
    static std::shared_ptr<HardwareAppHooks> hooks;
    return hooks;
}

}  // namespace

void PublishHardwareAppHooks(std::shared_ptr<HardwareAppHooks> hooks)
{
    std::shared_ptr<HardwareAppHooks> previous;
    KyScopedLock held(HooksLock());
    previous = std::exchange(Published(), std::move(hooks));
    held.Release();
}

std::shared_ptr<HardwareAppHooks> GetHardwareAppHooks()
{
    KyScopedLock held(HooksLock());
    return Published();
}
