#include "surfaceapp/node/CNodeWorkerCalls.h"

#include <utility>

#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyGatedWorkQueueHelper.h"

CNodeWorkerCalls::CNodeWorkerCalls(uint64_t serial)
    : serial_(serial),
      helper_(std::make_shared<KyWorkQueueHelper>()),
      keyed_(std::make_shared<KyGatedWorkQueueHelper>())
{}

CNodeWorkerCalls::~CNodeWorkerCalls()
{
    CancelAll();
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

void CNodeWorkerCalls::PostKeyed(uint32_t key, Body body)
{
    keyed_->PostKeyed(Bound(std::move(body)), key, keyed_);
}

size_t CNodeWorkerCalls::PendingCount() const
{
    return helper_->PendingCount() + keyed_->PendingCount();
}

void CNodeWorkerCalls::CancelAll()
{
    // On the worker thread the running call is the caller's own.
    const bool wait = !OnWorker();
    helper_->CancelAll(wait);
    keyed_->CancelAll(wait);
}
