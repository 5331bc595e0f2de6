/*
 * Holds two process-wide injector references, the current workstation's and the local one, behind
 * plain get and set functions. Each lives in its own slot with its own lock, so setting one leaves
 * the other alone. Get hands out a shared reference, which keeps an injector alive for its caller
 * even after Set has replaced it.
 */
#include "surfaceapp/hardware/CInjector.h"

#include "platform/KyLock.h"

namespace {

// One process-wide injector reference, a null injector while none is set.
struct InjectorSlot {
    explicit InjectorSlot(const char* name) : lock(name) {}
    KyLock lock;
    std::shared_ptr<CInjector> injector KY_GUARDED_BY(lock) = std::make_shared<InputFilter::CNullInjector>();

    std::shared_ptr<CInjector> Get()
    {
        KyScopedLock held(lock);
        return injector;
    }
    void Set(std::shared_ptr<CInjector> next)
    {
        // Null clears the slot by putting a null injector in, so callers of Get need no null test.
        if (next == nullptr)
            next = std::make_shared<InputFilter::CNullInjector>();
        std::shared_ptr<CInjector> replaced;  // let go after the lock
        KyScopedLock held(lock);
        replaced = std::move(injector);
        injector = std::move(next);
    }
};

InjectorSlot& TheCurrent()
{
    static InjectorSlot current("current workstation injector");
    return current;
}

InjectorSlot& TheLocal()
{
    static InjectorSlot local("local workstation injector");
    return local;
}

}  // namespace

std::shared_ptr<CInjector> GetCurrentWorkstationInjector()
{
    return TheCurrent().Get();
}

void SetCurrentWorkstationInjector(std::shared_ptr<CInjector> injector)
{
    TheCurrent().Set(std::move(injector));
}

std::shared_ptr<CInjector> GetLocalInjector()
{
    return TheLocal().Get();
}

void SetLocalInjector(std::shared_ptr<CInjector> injector)
{
    TheLocal().Set(std::move(injector));
}
