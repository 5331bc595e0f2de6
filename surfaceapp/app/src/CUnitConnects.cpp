#include "CUnitConnects.h"

#include "platform/KyThread.h"
#include "surfaceapp/hardware/SurfaceInfo.h"

#include <algorithm>
#include <atomic>
#include <utility>

class CUnitConnects::Thread : public KyThread {
public:
    Thread(CUnitConnects& owner, std::shared_ptr<SurfaceInfo> unit, Done done)
        : owner_(owner), unit_(std::move(unit)), done_(std::move(done))
    {
        SetName("unit connect");
    }
    ~Thread() override { Join(); }

    void Run() override
    {
        unit_->PrepareConnection(unit_);
        {
            KyScopedLock held(owner_.lock_);
            owner_.connecting_.erase(unit_->GetMACAddress());
        }
        if (done_)
            done_(unit_);
        ended_.store(true);
    }
    bool Ended() const { return ended_.load(); }
    SurfaceInfo& Unit() const { return *unit_; }

private:
    CUnitConnects& owner_;
    const std::shared_ptr<SurfaceInfo> unit_;
    const Done done_;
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
        threads = std::move(threads_);
    }
    for (const auto& thread : threads)
        thread->Unit().CancelPreparation();
    threads.clear();  // joins
}

bool CUnitConnects::Start(const std::shared_ptr<SurfaceInfo>& unit, Done done)
{
    Reap();
    KyScopedLock held(lock_);
    if (ending_ || !unit || !connecting_.insert(unit->GetMACAddress()).second)
        return false;
    threads_.push_back(std::make_unique<Thread>(*this, unit, std::move(done)));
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
    return std::any_of(threads_.begin(), threads_.end(),
                       [](const std::unique_ptr<Thread>& thread) { return !thread->Ended(); });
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
