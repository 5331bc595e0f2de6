/*
 * Keeps a queue of controls whose output is to be sent later, and a task that flushes it
 * periodically. One lock covers the list and the flush itself, so Remove() from another thread
 * waits for a pass under way, and a control's destructor relies on that.
 */
#include "surfaceapp/controls/CDeferredOutput.h"

#include <algorithm>
#include <vector>

#include "surfaceapp/controls/CQVSurfaceControl.h"

namespace {

std::vector<CQVSurfaceControl*>& List()
{
    static std::vector<CQVSurfaceControl*> list = [] {
        std::vector<CQVSurfaceControl*> made;
        made.reserve(16);
        return made;
    }();
    return list;
}

}  // namespace

namespace CDeferredOutput {

KyLock& Lock()
{
    static KyLock lock("deferred output");
    return lock;
}

void Defer(CQVSurfaceControl* control)
{
    KyScopedLock held(Lock());
    // The flag keeps a control from being queued twice between flushes, without a search of the
    // list.
    if (control == nullptr || control->deferred_)
        return;
    control->deferred_ = true;
    List().push_back(control);
}

void Remove(CQVSurfaceControl* control)
{
    KyScopedLock held(Lock());
    auto& list = List();
    const auto found = std::find(list.begin(), list.end(), control);
    if (found != list.end())
        list.erase(found);
}

void FlushAll()
{
    KyScopedLock held(Lock());
    auto& list = List();
    for (CQVSurfaceControl* control : list) {
        // Cleared before the flush call, so the mark is already gone while the control sends its
        // output.
        control->deferred_ = false;
        control->FlushOutput();
    }
    list.clear();
}

size_t QueuedCount()
{
    KyScopedLock held(Lock());
    return List().size();
}

}  // namespace CDeferredOutput

CDeferredOutputTask::CDeferredOutputTask(std::unique_ptr<KyTickClock> clock) : clock_(std::move(clock))
{
    SetName("Deferred Output Task");
}

CDeferredOutputTask::~CDeferredOutputTask()
{
    Stop();
}

void CDeferredOutputTask::Stop()
{
    // The interrupt has to come before the join, or the join would wait on a thread still sleeping
    // out its period.
    clock_->Interrupt();
    Join();
}

void CDeferredOutputTask::Run()
{
    while (clock_->SleepUntil(clock_->NowMicroseconds() + kPeriodMicroseconds))
        CDeferredOutput::FlushAll();
}
