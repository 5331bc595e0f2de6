// CAutoRepeatThread: the thread "Auto Repeat Thread", which repeats the held
// controls: every 10 ms while one is held it posts the controls that are due
// to the worker queue, where each sees a full press and release. While
// nothing is held it waits at its pause gate and does not tick.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/KyThreadCrashReport.h"
#include "platform/KyTickClock.h"
#include "surfaceapp/controls/CAutoRepeatList.h"
#include "surfaceapp/runtime/KyWorkQueueHelper.h"

class CQVSurfaceControl;

class CAutoRepeatThread : private KyThreadCrashReport {
public:
    // Runs on the worker queue under the global application lock with the
    // controls that fell due in one tick, in the order they were held.
    using Delivery = std::function<void(const std::vector<CQVSurfaceControl*>&)>;

    static constexpr int32_t kPriority = 1010;
    static constexpr int64_t kTickMicroseconds = 10'000;

    // Repeats through deliver, posted to queue (the worker queue, well-known
    // queue 0, when null), ticking by clock. The first one made is the
    // process's (Instance) until it is destroyed.
    CAutoRepeatThread(Delivery deliver, std::unique_ptr<KyTickClock> clock, KyWorkQueue* queue = nullptr);
    // The same with the delivery of the application: each switch among the
    // controls is pressed and released (DeliverPresses).
    explicit CAutoRepeatThread(std::unique_ptr<KyTickClock> clock, KyWorkQueue* queue = nullptr);

    // OnPress, then OnRelease, of every switch among controls, in order.
    static void DeliverPresses(const std::vector<CQVSurfaceControl*>& controls);
    // Shutdown.
    ~CAutoRepeatThread() override;

    static CAutoRepeatThread* Instance();

    // Starts the thread (nothing while it runs).
    using KyThreadCrashReport::Start;
    // Ends the thread and joins it; a sleep or a wait at the gate ends at once.
    void Shutdown();

    // Begins repeating a held control (worker thread): see CAutoRepeatList::Add.
    void Start(CQVSurfaceControl* control, int32_t intervalMs, int32_t delayMs);
    // The same with the control's repeat frequency and delay of layer 0.
    void Start(CQVSurfaceControl* control);
    // Ends repeating it; one that is not held changes nothing. A repeat of it
    // already posted is dropped when it comes to run: no repeat follows a
    // release, nor reaches a control that is gone.
    void Stop(const CQVSurfaceControl* control);
    // Lets every held control go and posts through a new helper on the
    // queue, cancelling what the old one posted and has not run.
    void AttachWorkQueue();

    // The number of held controls.
    size_t HeldCount();

private:
    void Run() override;
    // On the worker queue: the controls of due still held, to deliver_.
    void DeliverHeld(const std::vector<CQVSurfaceControl*>& due);

    const Delivery deliver_;
    const std::unique_ptr<KyTickClock> clock_;
    KyWorkQueue* const queue_;
    std::mutex lock_;               // the held list; a leaf
    std::condition_variable gate_;  // open while the list holds a control, or when stopping
    CAutoRepeatList held_;
    int64_t nextTick_ = 0;
    bool stop_ = false;
    std::shared_ptr<KyWorkQueueHelper> helper_;
};
