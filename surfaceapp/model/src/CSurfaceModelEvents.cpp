#include "surfaceapp/model/CSurfaceModelEvents.h"

#include <utility>

#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// Guarded by the global application lock.
CSurfaceModelEvents::Sink& InstalledSink()
{
    static CSurfaceModelEvents::Sink sink;
    return sink;
}

}  // namespace

void CSurfaceModelEvents::SetSink(Sink sink)
{
    KyScopedLock held(KyGlobalAppLock());
    InstalledSink() = std::move(sink);
}

void CSurfaceModelEvents::Notify(int32_t event, int32_t a, int32_t b)
{
    KyScopedLock held(KyGlobalAppLock());
    if (const Sink sink = InstalledSink())
        sink(event, a, b);
}
