// CControlInterceptor: an object that may take over a control's input or
// output event before the control handles it, and the process's ordered
// registry of them, offered each event from the newest to the oldest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/KyLock.h"

class CQVSurfaceControl;

class CControlInterceptor {
public:
    virtual ~CControlInterceptor();
    // Each returns true when it consumes the event.
    virtual bool OnSwitchPress(CQVSurfaceControl*) { return false; }
    virtual bool OnSwitchRelease(CQVSurfaceControl*) { return false; }
    virtual bool OnFaderTouch(CQVSurfaceControl*, bool /*touched*/) { return false; }
    virtual bool OnFaderPosition(CQVSurfaceControl*, uint16_t /*position*/) { return false; }
    virtual bool OnKnobPush(CQVSurfaceControl*, bool /*pushed*/) { return false; }
    virtual bool OnKnobTurn(CQVSurfaceControl*, int16_t /*delta*/) { return false; }
    virtual bool OnWheelTurn(CQVSurfaceControl*, int16_t /*delta*/) { return false; }
    virtual bool OnTrackball(CQVSurfaceControl*, int32_t /*dx*/, int32_t /*dy*/) { return false; }
    virtual bool OnLedOutput(CQVSurfaceControl*, bool /*on*/, bool /*dim*/, int32_t /*blink*/) { return false; }
    virtual bool OnFaderOutput(CQVSurfaceControl*, uint16_t /*position*/) { return false; }
    virtual bool OnMeterLevel(CQVSurfaceControl*, float /*level*/) { return false; }
    virtual bool OnMeterState(CQVSurfaceControl*, int32_t /*state*/) { return false; }
};

namespace CControlInterceptors {

// The interceptor lock "control interceptors" (recursive): held by every
// input dispatch for its whole length. The outputs take no lock of their
// own: the list has a lock of its own, held only to change or copy it.
KyLock& Lock();
// Adds interceptor as the newest (an empty one or one present is ignored).
void Add(const std::shared_ptr<CControlInterceptor>& interceptor);
// Removes it; one not present is ignored. An offer that copied the list
// before may still ask it.
void Remove(const CControlInterceptor* interceptor);
// Offers an event to a copy of the interceptors from the newest to the
// oldest; true when one consumed it.
bool Offer(const std::function<bool(CControlInterceptor&)>& operation);

}  // namespace CControlInterceptors
