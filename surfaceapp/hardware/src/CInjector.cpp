#include "surfaceapp/hardware/CInjector.h"

#include "platform/KyLock.h"

namespace {

struct Current {
    KyLock lock{"current workstation injector"};
    std::shared_ptr<CInjector> injector KY_GUARDED_BY(lock) = std::make_shared<InputFilter::CNullInjector>();
};

Current& TheCurrent()
{
    static Current current;
    return current;
}

}  // namespace

std::shared_ptr<CInjector> GetCurrentWorkstationInjector()
{
    Current& c = TheCurrent();
    KyScopedLock held(c.lock);
    return c.injector;
}

void SetCurrentWorkstationInjector(std::shared_ptr<CInjector> injector)
{
    if (injector == nullptr)
        injector = std::make_shared<InputFilter::CNullInjector>();
    Current& c = TheCurrent();
    std::shared_ptr<CInjector> replaced;  // let go after the lock
    KyScopedLock held(c.lock);
    replaced = std::move(c.injector);
    c.injector = std::move(injector);
}
