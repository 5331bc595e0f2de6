#include "InputRouting.h"

#include <utility>

#include "surfaceapp/inputfilter/CInputFilter.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// Guarded by the global application lock.
InputFilter::CInputFilter* thePublished = nullptr;

}  // namespace

void PublishInputFilter(InputFilter::CInputFilter* filter)
{
    KyScopedLock global(KyGlobalAppLock());
    thePublished = filter;
    if (filter != nullptr)
        filter->SetLocalInjector(GetLocalInjector());
}

bool IsPublishedShiftHeld()
{
    // Under the lock, so that the filter does not go meanwhile.
    KyScopedLock global(KyGlobalAppLock());
    return thePublished != nullptr && thePublished->IsShiftHeld();
}

InputFilter::CInputFilter* PublishedInputFilter()
{
    KyScopedLock global(KyGlobalAppLock());
    return thePublished;
}

void ShareLocalInjector(std::shared_ptr<CInjector> injector)
{
    KyScopedLock global(KyGlobalAppLock());
    SetLocalInjector(std::move(injector));
    if (thePublished != nullptr)
        thePublished->SetLocalInjector(GetLocalInjector());
}
