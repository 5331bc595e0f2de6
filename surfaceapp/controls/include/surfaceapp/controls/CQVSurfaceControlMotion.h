// The motion controls: a wheel (a jog or shuttle: turns by a delta) and a
// trackball (motion in x and y with speeds).
#pragma once

#include <cstdint>

#include "surfaceapp/controls/CQVSurfaceControl.h"

class CQVSurfaceControlWheel : public CQVSurfaceControl {
public:
    CQVSurfaceControlWheel(const char* name, CQVSurfaceControl* parent, int32_t hookCount = 1, uint32_t flags = 0)
        : CQVSurfaceControl(name, parent, hookCount, flags)
    {}
    int GetType() const override { return kTypeWheel; }
    // A turn, under the hardware adapter's output lock: hook 0 with the
    // delta, then slot 0 of set 0.
    int OnTurn(int16_t delta);
};

class CQVSurfaceControlTrackBall : public CQVSurfaceControl {
public:
    CQVSurfaceControlTrackBall(const char* name, CQVSurfaceControl* parent, int32_t hookCount = 1, uint32_t flags = 0)
        : CQVSurfaceControl(name, parent, hookCount, flags)
    {}
    int GetType() const override { return kTypeTrackball; }
    // Keeps the speeds, then, holding no lock, hook 0 and slot 0 of set 0
    // with the combined motion: dx in the upper and dy in the lower 16 bits.
    int OnMotion(int32_t dx, int32_t dy, int32_t speedX, int32_t speedY);
    // The combined value of (dx, dy), computed in unsigned 32 bits.
    static int32_t Combine(int32_t dx, int32_t dy);

    int32_t GetSpeedX() const { return speedX_; }
    int32_t GetSpeedY() const { return speedY_; }

private:
    int32_t speedX_ = 0;
    int32_t speedY_ = 0;
};
