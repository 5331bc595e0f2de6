/*
 * Keeps the fader strips as children of one section, finds them by index and returns their faders,
 * LEDs and meters to rest. The methods take the global app lock and call each other while holding
 * it, so that lock has to allow nested locking by one thread.
 */
#include "surfaceapp/model/CQV2SurfaceSectionFader.h"

#include "platform/QLSLog.h"
#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

constexpr float kMeterFloor = -120.0f;
// The strip's switch, LED and meter numbers.
constexpr int kFirstSwitch = 0;
// Switches, LEDs and meters are each addressed by number within the strip; the loops below add
// their counter to these starts.
constexpr int kFirstLed = 9;
constexpr int kFirstMeter = 7;

}  // namespace

CQV2SurfaceSectionFader::CQV2SurfaceSectionFader(CQVSurfaceControl* parent)
    : CQV2SurfaceSection("FaderStrip", parent, -1, kFlagFaderOrNull, 0, 0)
{}

CQVSurfaceControlFaderStrip* CQV2SurfaceSectionFader::GetStrip(int i)
{
    KyScopedLock held(KyGlobalAppLock());
    // A missing child and a child of another type both give null. CFaderSweep::Begin counts strips
    // up to the first null.
    CQVSurfaceControl* child = GetChild(i);
    return child != nullptr && child->GetType() == kTypeFaderStrip ? static_cast<CQVSurfaceControlFaderStrip*>(child)
                                                                   : nullptr;
}

void CQV2SurfaceSectionFader::ResetStrip(int i)
{
    KyScopedLock held(KyGlobalAppLock());
    CQVSurfaceControlFaderStrip* strip = GetStrip(i);
    if (strip == nullptr)
        return;
    strip->GetFader()->OutputPosition(0);
    ResetStripLedsAndMeters(i);
}

void CQV2SurfaceSectionFader::ResetStripLedsAndMeters(int i)
{
    KyScopedLock held(KyGlobalAppLock());
    CQVSurfaceControlFaderStrip* strip = GetStrip(i);
    if (strip == nullptr)
        return;
    for (int k = 0; k < CQVSurfaceControlFaderStrip::kSwitchCount; ++k)
        strip->GetSwitch(kFirstSwitch + k)->GetLed()->Output(false, false, 0);
    for (int k = 0; k < CQVSurfaceControlFaderStrip::kLedCount; ++k)
        strip->GetLed(kFirstLed + k)->Output(false, false, 0);
    for (int k = 0; k < CQVSurfaceControlFaderStrip::kMeterCount; ++k) {
        CQVSurfaceControlMeter* meter = strip->GetMeter(kFirstMeter + k);
        // An interceptor that accepts the level replaces both steps below: neither the meter
        // object nor the hardware gets the floor level from here.
        if (!CControlInterceptors::Offer(
                [meter](CControlInterceptor& i) { return i.OnMeterLevel(meter, kMeterFloor); })) {
            meter->SetLevel(kMeterFloor);
            CSurfaceHWAdapter::Current().SetMeterLevel(meter, kMeterFloor);
        }
    }
    // A second pass, so the meters' levels are dealt with before any meter state is set to 0.
    for (int k = 0; k < CQVSurfaceControlFaderStrip::kMeterCount; ++k) {
        CQVSurfaceControlMeter* meter = strip->GetMeter(kFirstMeter + k);
        if (!CControlInterceptors::Offer([meter](CControlInterceptor& i) { return i.OnMeterState(meter, 0); }))
            CSurfaceHWAdapter::Current().SetMeterState(meter, 0);
    }
}

void CQV2SurfaceSectionFader::Reset()
{
    QLS::Log(QLS::kTags<QLS::kInfo, 133>, "resetting fader surface section");
    KyScopedLock held(KyGlobalAppLock());
    // Takes the first child each time, as removal changes the list; the loop ends because
    // RemoveChild lowers the count.
    while (GetChildCount() > 0)
        RemoveChild(GetChild(0));
}
