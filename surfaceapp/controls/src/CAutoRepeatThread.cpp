/*
 * Repeats held keys: a timer thread counts the held controls down on a fixed tick grid and posts
 * those that are due to a work queue, where they are delivered as key strokes. Starting and
 * stopping a control change the held list under one lock, which also guards the next tick time,
 * the stop flag and the queue helper. The thread waits at a gate while the list is empty. Delivery
 * checks the list again, since a control may have been stopped after its tick.
 */
#include "surfaceapp/controls/CAutoRepeatThread.h"

#include <atomic>
#include <utility>

#include "platform/QLSLog.h"
#include "platform/QLSLogManager.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 133>;

std::atomic<CAutoRepeatThread*> g_instance{nullptr};

}  // namespace

CAutoRepeatThread::CAutoRepeatThread(Delivery deliver, std::unique_ptr<KyTickClock> clock, KyWorkQueue* queue)
    : deliver_(std::move(deliver)),
      clock_(std::move(clock)),
      queue_(queue),
      helper_(std::make_shared<KyWorkQueueHelper>(queue))
{
    SetName("Auto Repeat Thread");
    SetPriority(kPriority);
    // The first object built becomes the instance; a later one finds the pointer taken and leaves
    // it alone.
    CAutoRepeatThread* none = nullptr;
    g_instance.compare_exchange_strong(none, this);
}

CAutoRepeatThread::CAutoRepeatThread(std::unique_ptr<KyTickClock> clock, KyWorkQueue* queue)
    : CAutoRepeatThread(&CAutoRepeatThread::DeliverPresses, std::move(clock), queue)
{}

void CAutoRepeatThread::DeliverPresses(const std::vector<CQVSurfaceControl*>& controls)
{
    // Each repeat is a full stroke, press then release; a control that is not a switch is skipped.
    for (CQVSurfaceControl* control : controls)
        if (auto* key = dynamic_cast<CQVSurfaceControlSwitch*>(control)) {
            key->OnPress();
            key->OnRelease();
        }
}

CAutoRepeatThread::~CAutoRepeatThread()
{
    Shutdown();
    CAutoRepeatThread* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

CAutoRepeatThread* CAutoRepeatThread::Instance()
{
    return g_instance.load();
}

void CAutoRepeatThread::Shutdown()
{
    {
        std::lock_guard<std::mutex> held(lock_);
        // Set under the lock, so the thread cannot test the gate's condition, miss the change and
        // then sleep through the notification.
        stop_ = true;
    }
    gate_.notify_all();
    clock_->Interrupt();
    // Joined before the cancel, so the timer thread can add no post after it.
    Join();
    std::shared_ptr<KyWorkQueueHelper> helper;
    {
        std::lock_guard<std::mutex> held(lock_);
        helper = helper_;
    }
    // No delivery reaches this object once it is gone.
    helper->CancelAll(!helper->IsQueueThread());
}

void CAutoRepeatThread::Start(CQVSurfaceControl* control, int32_t intervalMs, int32_t delayMs)
{
    bool opened = false;
    {
        std::lock_guard<std::mutex> held(lock_);
        const bool wasEmpty = held_.Empty();
        // An interval shorter than one tick or a control already held is refused; the held one
        // keeps its countdown.
        if (!held_.Add(control, intervalMs, delayMs))
            return;
        if (wasEmpty) {
            // The first tick comes a full period after the list fills, not at a stale deadline.
            nextTick_ = clock_->NowMicroseconds() + kTickMicroseconds;
            opened = true;
        }
    }
    if (opened)
        gate_.notify_all();
}

void CAutoRepeatThread::Start(CQVSurfaceControl* control)
{
    if (control != nullptr)
        Start(control, control->GetRepeatFrequency(0), control->GetRepeatDelay(0));
}

void CAutoRepeatThread::Stop(const CQVSurfaceControl* control)
{
    // Removing the last control closes the gate: the thread finds the list
    // empty at its next pass and waits there.
    std::lock_guard<std::mutex> held(lock_);
    held_.Remove(control);
}

void CAutoRepeatThread::AttachWorkQueue()
{
    auto helper = std::make_shared<KyWorkQueueHelper>(queue_);
    std::shared_ptr<KyWorkQueueHelper> old;
    {
        std::lock_guard<std::mutex> held(lock_);
        held_.Clear();
        old = std::exchange(helper_, std::move(helper));
    }
    // The old helper cancels its waiting posts as it goes, outside the list lock.
}

void CAutoRepeatThread::DeliverHeld(const std::vector<CQVSurfaceControl*>& due)
{
    std::vector<CQVSurfaceControl*> held;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (CQVSurfaceControl* control : due)
            if (held_.Holds(control))
                held.push_back(control);
    }
    // Called without the lock, which is not recursive: a key's press may itself start or stop a
    // repeat.
    if (!held.empty())
        deliver_(held);
}

size_t CAutoRepeatThread::HeldCount()
{
    std::lock_guard<std::mutex> held(lock_);
    return held_.Size();
}

void CAutoRepeatThread::Run()
{
    {
        QLS::CLogWriterGuard guard;
        if (guard.Manager() != nullptr)
            guard.Manager()->GetContext()->SetName("auto repeat");
    }
    QLS::Log(kTags, "thread staring...");
    std::unique_lock<std::mutex> held(lock_);
    nextTick_ = clock_->NowMicroseconds() + kTickMicroseconds;
    for (;;) {
        // The pause gate: no tick while nothing is held.
        gate_.wait(held, [this] { return stop_ || !held_.Empty(); });
        if (stop_)
            return;
        const int64_t deadline = nextTick_;
        held.unlock();
        const bool woke = clock_->SleepUntil(deadline);
        held.lock();
        if (!woke || stop_)
            return;
        if (nextTick_ != deadline)
            continue;  // the list emptied and filled again meanwhile: a new grid
        // A fixed grid: a late wake-up does not shift the ticks after it.
        nextTick_ = deadline + kTickMicroseconds;
        // Counted from the deadline: due at 1000 but awake at 1300, the next tick is still 1000
        // plus one period.
        std::vector<CQVSurfaceControl*> due = held_.Tick();
        if (due.empty())
            continue;
        // The copy keeps the helper alive through the post even if another queue attachment
        // replaces it.
        std::shared_ptr<KyWorkQueueHelper> helper = helper_;
        held.unlock();
        helper->Post([this, due = std::move(due)] { DeliverHeld(due); });
        held.lock();
    }
}
