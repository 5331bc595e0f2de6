// CSurfaceHWAdapter: where the state of the control tree becomes unit
// output. The control kinds call it with a control and a value; this base
// does nothing and answers 0, and the adapter of the units overrides what
// they support. It also converts fader positions to and from decibels and
// can hold fader output back. One adapter is current in the process.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"

class CQVSurfaceControl;
class CQV_LCDLabel;

// A colour as four bytes: red, green, blue and 255.
using tLedColour = std::array<uint8_t, 4>;

// The four bytes of a colour word, lowest first (the word's memory order).
inline tLedColour LedColourOfWord(uint32_t word)
{
    return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
}

class CSurfaceHWAdapter {
public:
    // Makes the process's adapter at start-up.
    class CSurfaceHWAdapterFactory {
    public:
        virtual ~CSurfaceHWAdapterFactory() = default;
        virtual std::unique_ptr<CSurfaceHWAdapter> Create() = 0;
    };

    // The lowest level a meter shows (bit pattern 0xFF000000).
    static constexpr float kMinimumLevel = -1.7014118e38f;

    virtual ~CSurfaceHWAdapter();
    // True when the adapter is ready for output.
    virtual bool Init();

    virtual void SetAdapterId(int32_t id);
    virtual int32_t GetAdapterId() const;
    // The model root, at start-up and shut-down; 0.
    virtual int AttachSurface(CQVSurfaceControl* root);
    virtual int DetachSurface(CQVSurfaceControl* root);

    virtual int SetLed(CQVSurfaceControl* led, bool on, bool dim, int32_t blink);
    virtual int SetLedColour(CQVSurfaceControl* led, const tLedColour& colour);
    virtual int SetFaderPosition(CQVSurfaceControl* fader, uint16_t position);
    // A fader strip's state on or off (the units of this system take no
    // message for it; 0 here).
    virtual int SetFaderState(CQVSurfaceControl* strip, bool on);
    // Fader taper: 0.0 and 0 here.
    virtual double PositionToDb(uint16_t position) const;
    virtual uint32_t DbToPosition(double decibels) const;
    // While held, fader positions are dropped (nothing here).
    virtual void HoldFaderOutput(bool hold);
    virtual bool IsFaderOutputHeld() const;
    // The number of fader position steps the units report (1 at first). A
    // resolution outside 1 to 65,535 (none, or a 16-bit field read as
    // signed) is ignored: the last one stays, so conversions never divide by
    // it or answer 0 for everything.
    static constexpr int32_t kMaxFaderResolution = 65535;
    virtual void SetFaderResolution(int32_t resolution);
    virtual int32_t GetFaderResolution() const;
    virtual int SetKnobValue(CQVSurfaceControl* knob, int32_t value);
    virtual int SetKnobMode(CQVSurfaceControl* knob, uint8_t modeA, uint8_t modeB);
    // SetKnobValue, then SetKnobMode; 0.
    virtual int SetKnobValueAndMode(CQVSurfaceControl* knob, int32_t value, uint8_t modeA, uint8_t modeB);
    virtual int SetKnobRing(CQVSurfaceControl* knob, int32_t ringA, int32_t ringB);
    virtual int SetTextLine1(CQVSurfaceControl* text, const std::u16string& line);
    virtual int SetTextLine2(CQVSurfaceControl* text, const std::u16string& line);
    virtual int SetMeterLevel(CQVSurfaceControl* meter, float decibels);
    virtual int SetMeterState(CQVSurfaceControl* meter, int32_t state);
    // Writes kMinimumLevel; 0.
    virtual int GetMinimumLevel(float& level) const;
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

private:
    int32_t adapterId_ = 0;
    int32_t faderResolution_ = 1;
};
