/*
 * Models a motor fader and the strip of switches, LEDs and meters around it. Input goes to
 * Dispatch(), with position on hook and set 0 and touch on hook and set 1. Output goes straight to
 * the hardware adapter and also feeds the smoothing state, whose ticks come back through
 * SetPosition().
 */
#include "surfaceapp/controls/CQVSurfaceControlFader.h"

#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

namespace {

constexpr const char* kSwitchNames[] = {"On", "Solo", "Record", "FaderSelect", "ChanSelect", "Wave"};
constexpr int kFirstMeter = 7;
constexpr const char* kMeterNames[] = {"MeterLeft", "MeterRight"};
constexpr int kFirstLed = 9;
constexpr const char* kLedNames[] = {
    "ChanSelReadLED", "ChanSelWriteLED", "SelectReadLED", "SelectWriteLED", "SelectGroupLED", "48VLED",   "PhaseLED",
    "LockLED",        "StereoLED",       "UnusedLED",     "TouchLED",       "MasterLED",      "SlaveLED", "LinkLED"};

template <typename T, size_t N>
T* AtNumber(const std::array<T*, N>& table, int number, int first)
{
    // Parts of a strip share one run of numbers, and each table starts at its own first number.
    // LED number 10 is slot 10 - 9 = 1, "ChanSelWriteLED"; a number below the start gives a
    // negative slot and so null.
    const int slot = number - first;
    return slot < 0 || slot >= static_cast<int>(N) ? nullptr : table[static_cast<size_t>(slot)];
}

}  // namespace

CQVSurfaceControlFader::CQVSurfaceControlFader(CQVSurfaceControl* parent)
    : CQVSurfaceControl("Fader", parent, 2, 0), smoothing_(std::make_unique<CFilteredControlState>(this))
{}

int CQVSurfaceControlFader::OnPosition(uint16_t position)
{
    return Dispatch(
        &CControlInterceptors::Lock(), [&](CControlInterceptor& i) { return i.OnFaderPosition(this, position); }, 0,
        position, 0, 0, position);
}

int CQVSurfaceControlFader::OnTouch(bool touched)
{
    // Touch and release use different command slots of the same set: 0 with the value 1 for touch,
    // 1 with the value 0 for release.
    return Dispatch(
        &CControlInterceptors::Lock(), [&](CControlInterceptor& i) { return i.OnFaderTouch(this, touched); }, 1,
        touched ? 1 : 0, 1, touched ? 0 : 1, touched ? 1 : 0);
}

int CQVSurfaceControlFader::OutputPosition(uint16_t position)
{
    // An interceptor that takes the output leaves the stored position and the smoothing input
    // unchanged.
    if (CControlInterceptors::Offer([&](CControlInterceptor& i) { return i.OnFaderOutput(this, position); }))
        return 0;
    position_ = position;
    smoothing_->SetInput(position);
    return CSurfaceHWAdapter::Current().SetFaderPosition(this, position);
}

// Called by the smoothing state with each filtered value. It must not pass that on to SetInput(),
// or the half-way value would replace the wanted one and the movement would stop short.
void CQVSurfaceControlFader::SetPosition(uint16_t position)
{
    position_ = position;
    CSurfaceHWAdapter::Current().SetFaderPosition(this, position);
}

void CQVSurfaceControlFader::FlushOutput()
{
    CSurfaceHWAdapter::Current().SetFaderPosition(this, GetPosition());
}

CQVSurfaceControlFaderStrip::CQVSurfaceControlFaderStrip(const char* name, CQVSurfaceControl* parent)
    : CQVSurfaceControl(name, parent, 0, 0)
{
    // The new fader enters itself in this strip's child list and is deleted with it; the member is
    // only a shortcut.
    fader_ = new CQVSurfaceControlFader(this);
    for (size_t i = 0; i < switches_.size(); ++i)
        switches_[i] = new CQVSurfaceControlSwitch(kSwitchNames[i], this, false);
    for (size_t i = 0; i < leds_.size(); ++i)
        leds_[i] = new CQVSurfaceControlLed(kLedNames[i], this);
    for (size_t i = 0; i < meters_.size(); ++i)
        meters_[i] = new CQVSurfaceControlMeter(kMeterNames[i], this);
}

int CQVSurfaceControlFaderStrip::OutputState(bool on)
{
    return CSurfaceHWAdapter::Current().SetFaderState(this, on);
}

CQVSurfaceControlSwitch* CQVSurfaceControlFaderStrip::GetSwitch(int number) const
{
    return AtNumber(switches_, number, 0);
}

CQVSurfaceControlLed* CQVSurfaceControlFaderStrip::GetLed(int number) const
{
    return AtNumber(leds_, number, kFirstLed);
}

CQVSurfaceControlMeter* CQVSurfaceControlFaderStrip::GetMeter(int number) const
{
    return AtNumber(meters_, number, kFirstMeter);
}
