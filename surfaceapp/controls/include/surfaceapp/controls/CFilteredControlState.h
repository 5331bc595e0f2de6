// CFilteredControlState: the smoothing state of one fader: the last input
// values in a ring, from which each tick of the output thread computes the
// position the fader shows (a moving average or a Gaussian-weighted sum).
// Every field is guarded by the filter lock (CFilteredOutput::Lock).
#pragma once

#include <cstdint>
#include <vector>

#include "surfaceapp/controls/CFilteredOutput.h"

class CQVSurfaceControl;

class CFilteredControlStateBase {
public:
    CFilteredControlStateBase() = default;
    CFilteredControlStateBase(const CFilteredControlStateBase&) = delete;
    CFilteredControlStateBase& operator=(const CFilteredControlStateBase&) = delete;
    // Leaves the registered states, under the filter lock.
    virtual ~CFilteredControlStateBase();

    virtual void SetEnabled(bool enabled);
    virtual void Resize(int32_t size) = 0;
    // Called under the filter lock by the output thread.
    virtual void Tick() KY_REQUIRES(CFilteredOutput::Lock()) = 0;

protected:
    bool enabled_ KY_GUARDED_BY(CFilteredOutput::Lock()) = true;
};

class CFilteredControlState : public CFilteredControlStateBase {
public:
    // A ring of zeros of the current ring size, enabled; registered, and the
    // process's output thread object made when there is none yet.
    explicit CFilteredControlState(CQVSurfaceControl* target);
    // Leaves the registered states before the ring is freed, so that a tick
    // under way on the output thread never reaches a state being destroyed.
    ~CFilteredControlState() override;

    // Enabling a disabled state fills its ring with its input and makes its
    // output the input.
    void SetEnabled(bool enabled) override;
    // The ring gets size entries (kept ones keep their values, new ones are
    // 0; all the output while enabled); a size below 1 or above
    // CFilteredOutput::kMaxSize is ignored.
    void Resize(int32_t size) override;
    // A state whose input equals its output only counts the tick; otherwise
    // the input enters the ring and the filter's output goes to the target.
    void Tick() override KY_REQUIRES(CFilteredOutput::Lock());

    // The newest value given for the control.
    void SetInput(int32_t value);

    struct tSnapshot {
        bool enabled;
        int32_t input;
        int32_t output;
        uint32_t ticks;
        std::vector<int32_t> history;
    };
    tSnapshot Snapshot();
    // Replaces the ring's entries (their count is kept; missing ones are 0).
    void SetHistory(const std::vector<int32_t>& values);

private:
    CQVSurfaceControl* const target_;  // not owned; outlives the state
    std::vector<int32_t> history_ KY_GUARDED_BY(CFilteredOutput::Lock());
    int32_t input_ KY_GUARDED_BY(CFilteredOutput::Lock()) = 0;
    int32_t output_ KY_GUARDED_BY(CFilteredOutput::Lock()) = 0;
    uint32_t ticks_ KY_GUARDED_BY(CFilteredOutput::Lock()) = 0;
};
