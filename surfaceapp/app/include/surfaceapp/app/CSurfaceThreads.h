// CSurfaceThreads: the periodic threads of the control model and the units
// that the application manager owns: the auto-repeat, the deferred output
// and the blink synchronisation, which it starts at start-up and stops at
// its stop, and the filtered output thread's object, which it makes and
// deletes without starting it.
#pragma once

#include <functional>
#include <memory>

#include "platform/KyTickClock.h"

class CAutoRepeatThread;
class CDeferredOutputTask;
class CQV2BlinkSyncTask;

class CSurfaceThreads {
public:
    using ClockMaker = std::function<std::unique_ptr<KyTickClock>()>;

    // Each thread ticks on a clock of makeClock (the system's when empty).
    explicit CSurfaceThreads(ClockMaker makeClock = {});
    // Stop and DestroyFilteredOutput.
    ~CSurfaceThreads();
    CSurfaceThreads(const CSurfaceThreads&) = delete;
    CSurfaceThreads& operator=(const CSurfaceThreads&) = delete;

    // Start-up, once the worker queue exists and before the unit lists: the
    // auto-repeat (posting to the worker queue, not started yet) and the
    // filtered output thread's object.
    void MakeBeforeUnits();
    // Start-up, before the control tree: the deferred output task, started.
    void StartDeferredOutput();
    // Start-up, once the units exist: the blink synchronisation, sending
    // through sendBlinkSync, and the auto-repeat, both started.
    void StartWithUnits(std::function<void()> sendBlinkSync);
    // The stop, on the worker thread while its queue still runs: the
    // deferred output, the blink synchronisation and the auto-repeat, each
    // stopped, joined and deleted in this order.
    void Stop();
    // The shut-down: the filtered output thread's object, when
    // MakeBeforeUnits made it, stopped when it runs, then deleted.
    void DestroyFilteredOutput();

private:
    std::unique_ptr<KyTickClock> MakeClock() const;

    const ClockMaker makeClock_;
    std::unique_ptr<CAutoRepeatThread> autoRepeat_;
    std::unique_ptr<CDeferredOutputTask> deferredOutput_;
    std::unique_ptr<CQV2BlinkSyncTask> blinkSync_;
    bool filteredOutputMade_ = false;
};
