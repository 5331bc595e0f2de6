/*
 * Models a rotary knob with a push switch and LEDs. Turns and pushes go to Dispatch() at once,
 * while value, modes and ring are only stored by their setters and reach the hardware in
 * FlushOutput().
 */
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"

#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

namespace {

constexpr const char* kLedNames[] = {
    "KnobAutoReadLED",        "KnobAutoWriteLED", "KnobAutoGlideLED", "KnobSwitchAutoReadLED",
    "KnobSwitchAutoWriteLED", "KnobTouchLED",     "KnobLockLED"};

}  // namespace

CQVSurfaceControlKnob::CQVSurfaceControlKnob(const char* name, CQVSurfaceControl* parent)
    : CQVSurfaceControl(name, parent, 2, 0)
{
    center_ = new CQVSurfaceControlSwitch("Center Switch", this, false);
    for (size_t i = 0; i < leds_.size(); ++i)
        leds_[i] = new CQVSurfaceControlLed(kLedNames[i], this);
}

int CQVSurfaceControlKnob::OnTurn(int16_t delta)
{
    // The hook gets the signed delta, but the command word holds its 16-bit pattern: -1 arrives as
    // 65535, with the upper bits zero.
    return Dispatch(
        &CControlInterceptors::Lock(), [&](CControlInterceptor& i) { return i.OnKnobTurn(this, delta); }, 0, delta, 0,
        0, static_cast<uint16_t>(delta));
}

int CQVSurfaceControlKnob::OnPush(bool pushed)
{
    // Push performs command slot 0 of set 1, and release slot 1.
    return Dispatch(
        &CControlInterceptors::Lock(), [&](CControlInterceptor& i) { return i.OnKnobPush(this, pushed); }, 1,
        pushed ? 1 : 0, 1, pushed ? 0 : 1, pushed ? 1 : 0);
}

void CQVSurfaceControlKnob::SetValue(int32_t value)
{
    value_ = value;
    // Set even when the value is the same, so a repeated value is sent again at the next flush.
    valueChanged_ = true;
}

void CQVSurfaceControlKnob::SetModes(uint8_t modeA, uint8_t modeB)
{
    modeA_ = modeA;
    modeB_ = modeB;
    modeChanged_ = true;
}

void CQVSurfaceControlKnob::SetRing(int32_t ringA, int32_t ringB)
{
    ringA_ = ringA;
    ringB_ = ringB;
}

void CQVSurfaceControlKnob::FlushOutput()
{
    CSurfaceHWAdapter& adapter = CSurfaceHWAdapter::Current();
    // When both have changed, one combined call replaces two separate ones. Several changes
    // between flushes collapse into the last.
    if (valueChanged_ && modeChanged_)
        adapter.SetKnobValueAndMode(this, value_, modeA_, modeB_);
    else if (valueChanged_)
        adapter.SetKnobValue(this, value_);
    else if (modeChanged_)
        adapter.SetKnobMode(this, modeA_, modeB_);
    valueChanged_ = false;
    modeChanged_ = false;
    // The ring has no change mark and goes out with each flush, after any value or mode.
    adapter.SetKnobRing(this, ringA_, ringB_);
}

CQVSurfaceControlLed* CQVSurfaceControlKnob::GetLed(int i) const
{
    return i < 0 || i >= kLedCount ? nullptr : leds_[static_cast<size_t>(i)];
}
