#include "surfaceapp/node/CNodeWorkerCalls.h"

#include <utility>

#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueueHelper.h"

CNodeWorkerCalls::CNodeWorkerCalls(uint64_t serial)
    : serial_(serial),
      helper_(std::make_shared<KyWorkQueueHelper>()),
      latestHelper_(std::make_shared<KyWorkQueueHelper>())
{}

CNodeWorkerCalls::~CNodeWorkerCalls()
{
    // The last holder may be a unit list's listener on the list's thread:
    // nothing is waited for. A call that runs looks its node up first, and
    // the node holds this object while it exists.
    helper_->CancelAll(false);
    latestHelper_->CancelAll(false);
}

bool CNodeWorkerCalls::OnWorker() const
{
    return helper_->IsQueueThread();
}

std::function<void()> CNodeWorkerCalls::Bound(Body body) const
{
    return [serial = serial_, body = std::move(body)] {
        KyScopedLock held(KyGlobalAppLock());
        CKyNodeManager* manager = CKyNodeManager::Instance();
        if (manager == nullptr)
            return;
        if (CKyNodeQV2* node = manager->FindNodeBySerial(serial))
            body(*node);
    };
}

void CNodeWorkerCalls::Run(Body body)
{
    if (OnWorker())
        Bound(std::move(body))();
    else
        helper_->Post(Bound(std::move(body)));
}

void CNodeWorkerCalls::Post(Body body)
{
    helper_->Post(Bound(std::move(body)));
}

void CNodeWorkerCalls::PostLatest(uint32_t key, int32_t value, LatestBody body)
{
    Latest* latest = nullptr;
    {
        KyScopedLock held(latestLock_);
        std::unique_ptr<Latest>& slot = latest_[key];
        if (slot == nullptr)
            slot = std::make_unique<Latest>();
        latest = slot.get();
    }
    // The call clears the mark before it reads the value: a value stored
    // after that read finds the mark clear and posts again.
    latest->value.store(value);
    if (latest->waiting.exchange(true))
        return;
    latestWaiting_.fetch_add(1);
    // The slot lives as long as this object, which cancels the call first.
    const bool posted = latestHelper_->Post(Bound([this, latest, key, body = std::move(body)](CKyNodeQV2& node) {
        // Counted out before the mark clears: a new wait is counted after.
        latestWaiting_.fetch_sub(1);
        latest->waiting.store(false);
        body(node, key, latest->value.load());
    }));
    if (!posted && latest->waiting.exchange(false))
        latestWaiting_.fetch_sub(1);
}

size_t CNodeWorkerCalls::PendingCount() const
{
    return helper_->PendingCount() + latestWaiting_.load();
}

void CNodeWorkerCalls::CancelAll()
{
    // On the worker thread the running call is the caller's own.
    const bool wait = !OnWorker();
    helper_->CancelAll(wait);
    latestHelper_->CancelAll(wait);
}
