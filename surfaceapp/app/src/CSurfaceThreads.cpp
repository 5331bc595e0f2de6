/*
 * Keeps the auto-repeat, deferred output and blink sync threads, made in steps around the building
 * of the units: auto-repeat is made before the units and started once they exist. Each step tests
 * what is there already, so a repeated call makes nothing twice. Stop ends the three owned
 * threads, while the shared filtered output instance goes in a step of its own.
 */
#include "surfaceapp/app/CSurfaceThreads.h"

#include <utility>

#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CDeferredOutput.h"
#include "surfaceapp/controls/CFilteredOutputThread.h"
#include "surfaceapp/hardware/CQV2BlinkSyncTask.h"

CSurfaceThreads::CSurfaceThreads(ClockMaker makeClock) : makeClock_(std::move(makeClock)) {}

CSurfaceThreads::~CSurfaceThreads()
{
    Stop();
    DestroyFilteredOutput();
}

std::unique_ptr<KyTickClock> CSurfaceThreads::MakeClock() const
{
    return makeClock_ ? makeClock_() : KyTickClock::MakeSteady();
}

void CSurfaceThreads::MakeBeforeUnits()
{
    if (!autoRepeat_)
        autoRepeat_ = std::make_unique<CAutoRepeatThread>(MakeClock());
    CFilteredOutputThread::Instance();
    filteredOutputMade_ = true;
}

void CSurfaceThreads::StartDeferredOutput()
{
    if (deferredOutput_)
        return;
    deferredOutput_ = std::make_unique<CDeferredOutputTask>(MakeClock());
    deferredOutput_->Start();
}

void CSurfaceThreads::StartWithUnits(std::function<void()> sendBlinkSync)
{
    if (!blinkSync_) {
        blinkSync_ = std::make_unique<CQV2BlinkSyncTask>(std::move(sendBlinkSync), MakeClock());
        blinkSync_->Start();
    }
    if (autoRepeat_)
        autoRepeat_->Start();
}

void CSurfaceThreads::Stop()
{
    // Each destructor ends its thread at once and joins it.
    deferredOutput_.reset();
    blinkSync_.reset();
    autoRepeat_.reset();
}

void CSurfaceThreads::DestroyFilteredOutput()
{
    // The exchange clears the mark before the instance goes, so the destructor's call after an
    // explicit one does nothing.
    if (std::exchange(filteredOutputMade_, false))
        CFilteredOutputThread::DestroyInstance();
}
