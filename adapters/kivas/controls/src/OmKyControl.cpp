#include "adapters/kivas/controls/OmKyControl.h"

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
    // Never freed: the parameter map may still route to it while the
    // process ends.
    static OmKyControl* const null = new OmKyControl();
    return null;
}
