// CSurfaceHWAdapter: where the state of the control tree becomes unit
// output. The control kinds call it with a control and a value; this base
// does nothing and answers 0, and the adapter of the units overrides what
// they support. One adapter is current in the process.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/KyLock.h"

class CQVSurfaceControl;
class CQV_LCDLabel;

// A colour as four bytes: red, green, blue and 255.
using tLedColour = std::array<uint8_t, 4>;

class CSurfaceHWAdapter {
public:
    virtual ~CSurfaceHWAdapter();

    virtual int SetLed(CQVSurfaceControl* led, bool on, bool dim, int32_t blink);
    virtual int SetLedColour(CQVSurfaceControl* led, const tLedColour& colour);
    virtual int SetFaderPosition(CQVSurfaceControl* fader, uint16_t position);
    virtual int SetKnobValue(CQVSurfaceControl* knob, int32_t value);
    virtual int SetKnobMode(CQVSurfaceControl* knob, uint8_t modeA, uint8_t modeB);
    // SetKnobValue, then SetKnobMode; 0.
    virtual int SetKnobValueAndMode(CQVSurfaceControl* knob, int32_t value, uint8_t modeA, uint8_t modeB);
    virtual int SetKnobRing(CQVSurfaceControl* knob, int32_t ringA, int32_t ringB);
    virtual int SetTextLine1(CQVSurfaceControl* text, const std::u16string& line);
    virtual int SetTextLine2(CQVSurfaceControl* text, const std::u16string& line);
    virtual int SetMeterLevel(CQVSurfaceControl* meter, float decibels);
    virtual int SetSwitchMode(CQVSurfaceControl* control, int32_t mode);
    virtual int ShowSmartSwitchLabel(CQVSurfaceControl* smartSwitch, const CQV_LCDLabel* label);
    // The lock wheel input is dispatched under (a lock of this class here;
    // null: none).
    virtual KyLock* GetOutputLock();

    // The current adapter: the one installed, else a base adapter that sends
    // nothing. Install null to go back to that.
    static CSurfaceHWAdapter& Current();
    // Not owned; the installer uninstalls it before destroying it.
    static void Install(CSurfaceHWAdapter* adapter);
};
