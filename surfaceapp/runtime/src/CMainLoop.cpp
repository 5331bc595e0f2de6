/*
 * A main loop without timers: starting one yields 0, stopping does nothing and periods read 0.
 */
#include "surfaceapp/runtime/CMainLoop.h"

CMainLoop::~CMainLoop() = default;

uint64_t CMainLoop::StartTimer(uint32_t, std::function<void()>)
{
    return 0;
}

void CMainLoop::StopTimer(uint64_t) {}

uint32_t CMainLoop::TimerPeriod(uint64_t)
{
    return 0;
}
