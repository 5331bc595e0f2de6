// CQVSurfaceControlFader: a motorised, touch-sensitive fader ("Fader"):
// moves and touches run its hooks and sets; its position goes to the unit
// through the hardware adapter. CQVSurfaceControlFaderStrip: one channel
// strip: the fader, six keys, fourteen LEDs and two meters.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "surfaceapp/controls/CFilteredControlState.h"
#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"

class CQVSurfaceControlFader : public CQVSurfaceControl {
public:
    // With its smoothing state, given the fader.
    explicit CQVSurfaceControlFader(CQVSurfaceControl* parent);
    int GetType() const override { return kTypeFader; }

    // A move: hook 0, then slot 0 of set 0 with the position.
    int OnPosition(uint16_t position);
    // A touch: hook 1, then set 1: slot 0 with 1 when touched, slot 1 with 0
    // when released.
    int OnTouch(bool touched);
    // Offered to the interceptors; then stored, sent and given to the
    // smoothing state as its input.
    int OutputPosition(uint16_t position);
    // Stored and sent, past the interceptors (the smoothing's output too,
    // on its thread).
    void SetPosition(uint16_t position) override;
    void FlushOutput() override;
    uint16_t GetPosition() const { return position_.load(std::memory_order_relaxed); }
    CFilteredControlState& GetSmoothing() const { return *smoothing_; }

private:
    std::atomic<uint16_t> position_{0};  // written by the worker and the smoothing
    // Last: it leaves the smoothing's list before the rest of the fader goes.
    const std::unique_ptr<CFilteredControlState> smoothing_;
};

class CQVSurfaceControlFaderStrip : public CQVSurfaceControl {
public:
    static constexpr int kSwitchCount = 6;
    static constexpr int kLedCount = 14;
    static constexpr int kMeterCount = 2;

    CQVSurfaceControlFaderStrip(const char* name, CQVSurfaceControl* parent);
    int GetType() const override { return kTypeFaderStrip; }

    CQVSurfaceControlFader* GetFader() const { return fader_; }
    // The strip's fader state, through the hardware adapter.
    int OutputState(bool on);
    // By number ("On" 0 to "Wave" 5; LEDs 9 to 22; meters 7 and 8); null for
    // a number outside the table.
    CQVSurfaceControlSwitch* GetSwitch(int number) const;
    CQVSurfaceControlLed* GetLed(int number) const;
    CQVSurfaceControlMeter* GetMeter(int number) const;

private:
    CQVSurfaceControlFader* fader_;  // children, all of them
    std::array<CQVSurfaceControlSwitch*, kSwitchCount> switches_{};
    std::array<CQVSurfaceControlLed*, kLedCount> leds_{};
    std::array<CQVSurfaceControlMeter*, kMeterCount> meters_{};
};
