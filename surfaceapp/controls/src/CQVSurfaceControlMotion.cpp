#include "surfaceapp/controls/CQVSurfaceControlMotion.h"

#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

int CQVSurfaceControlWheel::OnTurn(int16_t delta)
{
    return Dispatch(
        CSurfaceHWAdapter::Current().GetOutputLock(),
        [&](CControlInterceptor& i) { return i.OnWheelTurn(this, delta); }, 0, delta, 0, 0,
        static_cast<uint16_t>(delta));
}

int32_t CQVSurfaceControlTrackBall::Combine(int32_t dx, int32_t dy)
{
    // dx * 65536 overflows a signed int for |dx| of 32768 and up; in
    // unsigned arithmetic the bits are the same and nothing overflows.
    const uint32_t combined = (static_cast<uint32_t>(dx) << 16) + (static_cast<uint32_t>(dy) & 0xFFFFu);
    return static_cast<int32_t>(combined);
}

int CQVSurfaceControlTrackBall::OnMotion(int32_t dx, int32_t dy, int32_t speedX, int32_t speedY)
{
    speedX_ = speedX;
    speedY_ = speedY;
    const int32_t combined = Combine(dx, dy);
    return Dispatch(
        nullptr, [&](CControlInterceptor& i) { return i.OnTrackball(this, dx, dy); }, 0, combined, 0, 0,
        static_cast<uint32_t>(combined));
}
