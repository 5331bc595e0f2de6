/*
 * Runs each unit's connect and each delayed call on a thread of its own, and keeps those threads
 * in one list until they are joined. Start and After first reap the threads that have ended, then
 * add a new one under lock_, unless EndAll has set ending_. Threads are joined outside lock_,
 * because a connect's body takes that lock to withdraw its unit's identifier.
 */
#include "CUnitConnects.h"

#include "platform/KyThread.h"
#include "surfaceapp/hardware/SurfaceInfo.h"

#include <algorithm>
#include <atomic>
#include <utility>

// A thread that runs one body; wake ends a body that waits, from any thread.
class CUnitConnects::Thread : public KyThread {
public:
    Thread(const char* name, std::function<void()> body, std::function<void()> wake)
        : connects_(wake != nullptr), body_(std::move(body)), wake_(std::move(wake))
    {
        SetName(name);
    }
    // Joins here, before the members go, since the running thread still uses body_ and ended_.
    ~Thread() override { Join(); }

    void Run() override
    {
        body_();
        ended_.store(true);
    }
    bool Ended() const { return ended_.load(); }
    // A connect's thread (not a wait's).
    bool Connects() const { return connects_; }
    void Wake() const
    {
        if (wake_)
            wake_();
    }

private:
    // Declared before wake_, so it is initialised while the constructor's wake argument is still
    // intact. A null wake marks a wait's thread.
    const bool connects_;
    const std::function<void()> body_;
    const std::function<void()> wake_;
    std::atomic<bool> ended_{false};
};

CUnitConnects::CUnitConnects() = default;

CUnitConnects::~CUnitConnects()
{
    EndAll();
}

void CUnitConnects::EndAll()
{
    std::vector<std::unique_ptr<Thread>> threads;
    {
        KyScopedLock held(lock_);
        ending_ = true;
        // Setting ending_ and taking the list happen under one lock, so no thread can be added
        // after the list is taken and escape the join.
        threads = std::move(threads_);
    }
    {
        // The flag changes under the waits' mutex; otherwise a wait that had just tested it could
        // go to sleep after the notification and run out its full delay.
        std::lock_guard<std::mutex> held(waitMutex_);
        waitEnded_ = true;
    }
    waitEnd_.notify_all();
    for (const auto& thread : threads)
        thread->Wake();
    threads.clear();  // joins
}

bool CUnitConnects::Start(const std::shared_ptr<SurfaceInfo>& unit, Done done)
{
    Reap();
    KyScopedLock held(lock_);
    // Inserting the identifier is also the test for a connect under way: a second insert of the
    // same one fails and Start returns false.
    if (ending_ || !unit || !connecting_.insert(unit->GetMACAddress()).second)
        return false;
    auto body = [this, unit, done = std::move(done)] {
        unit->PrepareConnection(unit);
        {
            KyScopedLock ended(lock_);
            // Withdrawn before done runs, so done already sees IsConnecting false for this unit
            // and can start it again.
            connecting_.erase(unit->GetMACAddress());
        }
        if (done)
            done(unit);
    };
    threads_.push_back(
        std::make_unique<Thread>("unit connect", std::move(body), [unit] { unit->CancelPreparation(); }));
    threads_.back()->Start();
    return true;
}

bool CUnitConnects::After(std::chrono::milliseconds delay, std::function<void()> call)
{
    Reap();
    KyScopedLock held(lock_);
    if (ending_)
        return false;
    auto body = [this, delay, call = std::move(call)] {
        {
            std::unique_lock<std::mutex> waiting(waitMutex_);
            // True means EndAll came, and the call is dropped; false means the delay ran out.
            if (waitEnd_.wait_for(waiting, delay, [this] { return waitEnded_; }))
                return;
        }
        call();
    };
    threads_.push_back(std::make_unique<Thread>("unit relink", std::move(body), nullptr));
    threads_.back()->Start();
    return true;
}

bool CUnitConnects::IsConnecting(const std::string& id) const
{
    KyScopedLock held(lock_);
    return connecting_.count(id) != 0;
}

bool CUnitConnects::AnyConnecting() const
{
    KyScopedLock held(lock_);
    // Looks at the threads rather than at connecting_, so a connect still counts while its done
    // callback runs.
    return std::any_of(threads_.begin(), threads_.end(),
                       [](const std::unique_ptr<Thread>& thread) { return thread->Connects() && !thread->Ended(); });
}

void CUnitConnects::Reap()
{
    std::vector<std::unique_ptr<Thread>> ended;
    {
        KyScopedLock held(lock_);
        auto split = std::stable_partition(threads_.begin(), threads_.end(),
                                           [](const std::unique_ptr<Thread>& thread) { return !thread->Ended(); });
        std::move(split, threads_.end(), std::back_inserter(ended));
        threads_.erase(split, threads_.end());
    }
    ended.clear();  // joins threads at their last step
}
