/*
 * Dispatches presses and releases of a switch and shows its state through its LED child and the
 * adapter's switch mode. Interceptors are offered a press or release under their common lock.
 */
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"

#include <string>

#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

// The LED is a child named after the switch: "Play" gets "Play_LED".
CQVSurfaceControlSwitch::CQVSurfaceControlSwitch(const char* name, CQVSurfaceControl* parent, bool bindable)
    : CQVSurfaceControl(name, parent, 1, bindable ? kFlagBankBindable : 0)
{
    led_ = new CQVSurfaceControlLed((GetName() + "_LED").c_str(), this);
}

int CQVSurfaceControlSwitch::OnPress()
{
    return Dispatch(
        &CControlInterceptors::Lock(), [this](CControlInterceptor& i) { return i.OnSwitchPress(this); }, 0, 1, 0, 1, 1);
}

int CQVSurfaceControlSwitch::OnRelease()
{
    return Dispatch(
        &CControlInterceptors::Lock(), [this](CControlInterceptor& i) { return i.OnSwitchRelease(this); }, 0, 0, 0, 0,
        0);
}

// Goes straight to the adapter, past the LED's interceptors and stored state, so a later flush of
// the LED returns it to its last Output.
int CQVSurfaceControlSwitch::SetLedMode(int mode)
{
    CSurfaceHWAdapter& adapter = CSurfaceHWAdapter::Current();
    switch (mode) {
        case 0:
            return adapter.SetLed(led_, true, true, 0);
        case 1:
            return adapter.SetLed(led_, true, false, 18);
        case 2:
            return adapter.SetLed(led_, true, true, 18);
        default:
            return 0;
    }
}

void CQVSurfaceControlSwitch::EndRefresh()
{
    // A repeating switch in modes 0 to 3 moves to mode 3 and keeps it; a mode outside that range
    // is sent unchanged.
    if (mode_ >= 0 && mode_ <= 3 && repeat_)
        mode_ = 3;
    CSurfaceHWAdapter::Current().SetSwitchMode(this, mode_);
}

void CQVSurfaceControlSwitch::ShowAppSwitchMode(int32_t appMode, CQVSurfaceControl* control)
{
    constexpr int32_t kAppLatch = 0;
    constexpr int32_t kAppStep = 1;
    constexpr int32_t kAppStepToo = 2;
    constexpr int32_t kAppMomentary = 3;
    constexpr int32_t kLedDark = 0;
    constexpr int32_t kLedLit = 3;
    constexpr int32_t kLedBlink = 4;
    int32_t ledMode = kLedDark;
    // Value 1 blinks whatever the LED shows, while 0, 2 and 3 follow this switch's own LED even
    // when another control is the target. Other values send nothing.
    if (appMode == kAppStep)
        ledMode = kLedBlink;
    else if (appMode == kAppLatch || appMode == kAppStepToo || appMode == kAppMomentary)
        ledMode = led_ != nullptr && led_->IsOn() ? kLedLit : kLedDark;
    else
        return;
    CSurfaceHWAdapter::Current().SetSwitchMode(control != nullptr ? control : this, ledMode);
}

void CQVSurfaceControlSwitch::UpdateLedFromCommands()
{
    const int layer = GetCurrentModifierLayer();
    // A protocol command on the layer keeps the LED dark even beside a key command.
    led_->Output(HasCommandOfType(CCommand::kKey, layer) && !HasCommandOfType(CCommand::kProtocol, layer), false, 0);
}
