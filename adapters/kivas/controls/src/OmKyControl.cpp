#include "adapters/kivas/controls/OmKyControl.h"

#include <new>

#include "adapters/kivas/controls/OmKyProcessor.h"

void OmKyControl::RequestValues()
{
    if (IsLive() && IsBound())
        OmKyProcessor::RequestValue(static_cast<uint32_t>(parameterId));
}

bool OmKyControl::IsLive() const
{
    return processor == nullptr || processor->IsSurfaceVisible();
}

OmKyControl* OmKyControl::GetNullControl()
{
    // Made in the library's own storage and never destroyed: the parameter
    // map may still route to it while the process ends or the library is
    // unloaded, and the storage goes with the library's image, so nothing
    // is left on the heap.
    alignas(OmKyControl) static unsigned char storage[sizeof(OmKyControl)];
    static OmKyControl* const null = ::new (static_cast<void*>(storage)) OmKyControl();
    return null;
}
