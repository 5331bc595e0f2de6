#include "surfaceapp/units/base/ShiftState.h"

#include <atomic>

namespace {

struct ShiftState {
    LatchState latch;
    // Written on the worker; the control unit's screen reads it on its
    // link's thread for each touch.
    std::atomic<bool> shiftLayer{false};
    bool switcherActive = false;
};

ShiftState& TheShiftState()
{
    static ShiftState state;
    return state;
}

}  // namespace

LatchState& ShiftLatch()
{
    return TheShiftState().latch;
}

bool UpdateShiftLatch(int event)
{
    ShiftState& s = TheShiftState();
    if (!s.latch.Update(event))
        return false;
    s.shiftLayer = s.latch.State() != LatchState::kOff;
    return true;
}

bool IsShiftLayerSet()
{
    return TheShiftState().shiftLayer;
}

void SetShiftLayerFlag(bool set)
{
    TheShiftState().shiftLayer = set;
}

bool IsApplicationSwitcherActive()
{
    return TheShiftState().switcherActive;
}

void SetApplicationSwitcherActive(bool active)
{
    TheShiftState().switcherActive = active;
}
