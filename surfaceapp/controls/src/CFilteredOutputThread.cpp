/*
 * Runs the filter passes on a thread of its own, at the period set in the shared parameters.
 * Instance() creates the single object on first use but does not start it; Start() does that. The
 * filter lock guards the owning pointer.
 */
#include "surfaceapp/controls/CFilteredOutputThread.h"

#include "surfaceapp/controls/CFilteredOutput.h"

namespace {

std::unique_ptr<CFilteredOutputThread>& Owned() KY_REQUIRES(CFilteredOutput::Lock())
{
    static std::unique_ptr<CFilteredOutputThread>* const owned = new std::unique_ptr<CFilteredOutputThread>;
    return *owned;
}

}  // namespace

CFilteredOutputThread::CFilteredOutputThread(std::unique_ptr<KyTickClock> clock) : clock_(std::move(clock))
{
    SetName("Filtered Output Thread");
}

CFilteredOutputThread::~CFilteredOutputThread()
{
    Stop();
}

CFilteredOutputThread& CFilteredOutputThread::Instance()
{
    KyScopedLock held(CFilteredOutput::Lock());
    auto& owned = Owned();
    if (!owned)
        owned = std::make_unique<CFilteredOutputThread>(KyTickClock::MakeSteady());
    return *owned;
}

bool CFilteredOutputThread::InstanceExists()
{
    KyScopedLock held(CFilteredOutput::Lock());
    return Owned() != nullptr;
}

void CFilteredOutputThread::DestroyInstance()
{
    std::unique_ptr<CFilteredOutputThread> taken;
    {
        KyScopedLock held(CFilteredOutput::Lock());
        taken = std::move(Owned());
    }
    // Stopped and joined with the filter lock let go: a pass takes it.
    taken.reset();
}

void CFilteredOutputThread::Start()
{
    // Set before the thread starts, since Run() would otherwise find it false and leave at once.
    running_ = true;
    KyThreadCrashReport::Start();
}

void CFilteredOutputThread::Stop()
{
    // The flag stops a thread that is busy with a pass, and the interrupt wakes one that is
    // asleep; the join needs both.
    running_ = false;
    clock_->Interrupt();
    Join();
}

void CFilteredOutputThread::Run()
{
    CFilteredOutput::ResumeTiming();
    // Read once per run, so a changed period takes effect only when the thread is started again.
    const int64_t period = static_cast<int64_t>(CFilteredOutput::Parameters().periodMs) * 1000;
    CFilteredOutput::BuildKernel();
    int64_t tick = clock_->NowMicroseconds();
    bool scheduled = true;
    while (running_) {
        if (CFilteredOutput::Parameters().timingSuspended) {
            scheduled = false;
        } else if (scheduled) {
            // A fixed schedule: a late pass is followed by shorter waits.
            tick += period;
        } else {
            // Timing resumed: a new schedule from now.
            tick = clock_->NowMicroseconds() + period;
            scheduled = true;
        }
        // With a period of 10 ms, passes fall due at 10, 20 and 30 ms; if the first ends at 13 ms,
        // the next wait is only 7 ms. A tick already past skips the sleep, as does suspended
        // timing.
        if (scheduled && tick > clock_->NowMicroseconds() && !clock_->SleepUntil(tick))
            return;
        if (!running_)
            return;
        CFilteredOutput::TickAll();
    }
}
