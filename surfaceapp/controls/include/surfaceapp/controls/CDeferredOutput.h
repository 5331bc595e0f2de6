// The deferred output: controls whose output is sent later, by the thread
// "Deferred Output Task", every 40 ms, so that many changes of a control
// within one period reach its unit once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/KyLock.h"
#include "platform/KyThreadCrashReport.h"
#include "platform/KyTickClock.h"

class CQVSurfaceControl;

namespace CDeferredOutput {

// The deferred-output lock (recursive): guards the list and every control's
// deferred flag; taken after the global application lock and the
// interceptor lock, never before them.
KyLock& Lock();
// Queues control unless it stands in the list already.
void Defer(CQVSurfaceControl* control);
// Takes control out of the list (a control that goes).
void Remove(CQVSurfaceControl* control);
// Flushes every queued control in order, clearing its flag first, and
// empties the list, all under the lock.
void FlushAll();
// The number of queued controls.
size_t QueuedCount();

}  // namespace CDeferredOutput

class CDeferredOutputTask : private KyThreadCrashReport {
public:
    static constexpr int64_t kPeriodMicroseconds = 40'000;

    explicit CDeferredOutputTask(std::unique_ptr<KyTickClock> clock);
    // Stop.
    ~CDeferredOutputTask() override;

    using KyThreadCrashReport::Start;
    // Ends the thread (a sleep ends at once) and joins it.
    void Stop();

private:
    void Run() override;

    const std::unique_ptr<KyTickClock> clock_;
};
