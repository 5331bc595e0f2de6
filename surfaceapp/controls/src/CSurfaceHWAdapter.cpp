/*
 * Supplies a base adapter whose output calls do nothing and return 0, so controls can run without
 * hardware and a derived adapter overrides what its device supports. One process-wide pointer
 * names the installed adapter, and Current falls back to a base instance while none is installed.
 */
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

#include <atomic>

namespace {

// Not owned: nothing here deletes the adapter, so whoever installs one must replace it or install
// null before destroying it, and a caller may still be using the one it fetched earlier.
std::atomic<CSurfaceHWAdapter*> g_installed{nullptr};

}  // namespace

CSurfaceHWAdapter::~CSurfaceHWAdapter() = default;

bool CSurfaceHWAdapter::Init()
{
    return true;
}

void CSurfaceHWAdapter::SetAdapterId(int32_t id)
{
    adapterId_ = id;
}

int32_t CSurfaceHWAdapter::GetAdapterId() const
{
    return adapterId_;
}

int CSurfaceHWAdapter::AttachSurface(CQVSurfaceControl*)
{
    return 0;
}

int CSurfaceHWAdapter::DetachSurface(CQVSurfaceControl*)
{
    return 0;
}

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

int CSurfaceHWAdapter::SetFaderState(CQVSurfaceControl*, bool)
{
    return 0;
}

double CSurfaceHWAdapter::PositionToDb(uint16_t) const
{
    return 0.0;
}

uint32_t CSurfaceHWAdapter::DbToPosition(double) const
{
    return 0;
}

void CSurfaceHWAdapter::HoldFaderOutput(bool) {}

bool CSurfaceHWAdapter::IsFaderOutputHeld() const
{
    return false;
}

void CSurfaceHWAdapter::SetFaderResolution(int32_t resolution)
{
    // A value out of range is ignored and the previous resolution stays; 0 changes nothing.
    if (resolution >= 1 && resolution <= kMaxFaderResolution)
        faderResolution_ = resolution;
}

int32_t CSurfaceHWAdapter::GetFaderResolution() const
{
    return faderResolution_;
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
    // The value goes out before the mode, and the results of both calls are dropped.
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

int CSurfaceHWAdapter::SetMeterState(CQVSurfaceControl*, int32_t)
{
    return 0;
}

int CSurfaceHWAdapter::GetMinimumLevel(float& level) const
{
    level = kMinimumLevel;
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
    // One lock for the whole process, made on the first call, so it stays the same when another
    // adapter is installed.
    static KyLock lock("hardware adapter output");
    return &lock;
}

CSurfaceHWAdapter& CSurfaceHWAdapter::Current()
{
    // Built on the first call, even if an adapter is installed by then.
    static CSurfaceHWAdapter fallback;
    CSurfaceHWAdapter* installed = g_installed.load();
    return installed != nullptr ? *installed : fallback;
}

void CSurfaceHWAdapter::Install(CSurfaceHWAdapter* adapter)
{
    g_installed.store(adapter);
}
