#include "surfaceapp/controls/CSurfaceHWAdapter.h"

#include <atomic>

namespace {

std::atomic<CSurfaceHWAdapter*> g_installed{nullptr};

}  // namespace

CSurfaceHWAdapter::~CSurfaceHWAdapter() = default;

int CSurfaceHWAdapter::SetLed(CQVSurfaceControl*, bool, bool, int32_t)
{
    return 0;
}

int CSurfaceHWAdapter::SetLedColour(CQVSurfaceControl*, const tLedColour&)
{
    return 0;
}

int CSurfaceHWAdapter::SetFaderPosition(CQVSurfaceControl*, uint16_t)
{
    return 0;
}

int CSurfaceHWAdapter::SetKnobValue(CQVSurfaceControl*, int32_t)
{
    return 0;
}

int CSurfaceHWAdapter::SetKnobMode(CQVSurfaceControl*, uint8_t, uint8_t)
{
    return 0;
}

int CSurfaceHWAdapter::SetKnobValueAndMode(CQVSurfaceControl* knob, int32_t value, uint8_t modeA, uint8_t modeB)
{
    SetKnobValue(knob, value);
    SetKnobMode(knob, modeA, modeB);
    return 0;
}

int CSurfaceHWAdapter::SetKnobRing(CQVSurfaceControl*, int32_t, int32_t)
{
    return 0;
}

int CSurfaceHWAdapter::SetTextLine1(CQVSurfaceControl*, const std::u16string&)
{
    return 0;
}

int CSurfaceHWAdapter::SetTextLine2(CQVSurfaceControl*, const std::u16string&)
{
    return 0;
}

int CSurfaceHWAdapter::SetMeterLevel(CQVSurfaceControl*, float)
{
    return 0;
}

int CSurfaceHWAdapter::SetSwitchMode(CQVSurfaceControl*, int32_t)
{
    return 0;
}

int CSurfaceHWAdapter::ShowSmartSwitchLabel(CQVSurfaceControl*, const CQV_LCDLabel*)
{
    return 0;
}

KyLock* CSurfaceHWAdapter::GetOutputLock()
{
    static KyLock lock("hardware adapter output");
    return &lock;
}

CSurfaceHWAdapter& CSurfaceHWAdapter::Current()
{
    static CSurfaceHWAdapter fallback;
    CSurfaceHWAdapter* installed = g_installed.load();
    return installed != nullptr ? *installed : fallback;
}

void CSurfaceHWAdapter::Install(CSurfaceHWAdapter* adapter)
{
    g_installed.store(adapter);
}
