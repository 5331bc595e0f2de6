// CQVSurfaceControlSwitch: a key with an LED child ("<name>_LED"): a press
// performs command slot 1 with 1, a release slot 0 with 0, of its first set;
// its mode (0 to 3) and the LED show what the key does.
#pragma once

#include <cstdint>

#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"

class CQVSurfaceControlSwitch : public CQVSurfaceControl {
public:
    CQVSurfaceControlSwitch(const char* name, CQVSurfaceControl* parent, bool bindable);
    int GetType() const override { return kTypeSwitch; }
    virtual bool IsSmartSwitch() const { return false; }

    int OnPress();
    int OnRelease();

    // Sends the LED's look for mode straight to the adapter (0 dark, 1
    // blinking, 2 dark; the LED's stored state is not changed); another mode
    // sends nothing and answers 0.
    int SetLedMode(int mode) override;
    // The switch mode (3 when it repeats), to the adapter.
    void EndRefresh() override;
    // Lights the LED when the current modifier layer holds a key command and
    // no protocol command.
    void UpdateLedFromCommands();
    // Tells the adapter the LED mode for the application switch's mode
    // `appMode` that the key mirrors: a stepping switch (1) blinks (4), a
    // latching, stepping or momentary one (0, 2, 3) shows the LED as it is,
    // lit (3) or dark (0); another mode tells nothing. `control` is the
    // control the adapter hears of, the key itself when null.
    void ShowAppSwitchMode(int32_t appMode, CQVSurfaceControl* control = nullptr);

    void SetMode(int32_t mode) { mode_ = mode; }
    int32_t GetMode() const { return mode_; }
    void SetRepeat(bool repeat) { repeat_ = repeat; }
    CQVSurfaceControlLed* GetLed() const { return led_; }

private:
    int32_t mode_ = 0;
    CQVSurfaceControlLed* led_;  // a child
    bool repeat_ = false;
};
