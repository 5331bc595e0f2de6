// CQVSurfaceControlKnob: a rotary encoder with a push switch ("Center
// Switch") and seven LEDs; turns and pushes run its hooks and sets; its
// value, modes and ring go to the unit when flushed.
#pragma once

#include <array>
#include <cstdint>

#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"

class CQVSurfaceControlKnob : public CQVSurfaceControl {
public:
    static constexpr int kLedCount = 7;

    CQVSurfaceControlKnob(const char* name, CQVSurfaceControl* parent);
    int GetType() const override { return kTypeKnob; }

    // A turn: hook 0 with the delta, then slot 0 of set 0.
    int OnTurn(int16_t delta);
    // A push: hook 1, then set 1: slot 0 with 1 when pushed, slot 1 with 0
    // when released.
    int OnPush(bool pushed);
    // The value and modes when they changed (in one call when both did),
    // then the ring in every case.
    void FlushOutput() override;

    void SetValue(int32_t value);
    void SetModes(uint8_t modeA, uint8_t modeB);
    void SetRing(int32_t ringA, int32_t ringB);
    CQVSurfaceControlSwitch* GetCenterSwitch() const { return center_; }
    // By position: "KnobAutoReadLED" 0 to "KnobLockLED" 6; null outside.
    CQVSurfaceControlLed* GetLed(int i) const;

private:
    CQVSurfaceControlSwitch* center_;  // children, all of them
    std::array<CQVSurfaceControlLed*, kLedCount> leds_{};
    int32_t value_ = 18;
    bool valueChanged_ = false;
    uint8_t modeA_ = 0;
    uint8_t modeB_ = 0;
    bool modeChanged_ = false;
    int32_t ringA_ = 26;
    int32_t ringB_ = 0;
};
