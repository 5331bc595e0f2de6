// KyNodeDispatchGuard: holds the lock under which a node's incoming calls
// run, for node work that must not overlap them (reaping, shutdown): the
// process-wide dispatch lock once the node is published. Before that its
// module dispatches nothing, so nothing is taken.
#pragma once

#include "framework/ServerModule.h"
#include "platform/KyLock.h"
#include "protocol/nodes/DOF_KyNode.h"

class KyNodeDispatchGuard {
public:
    explicit KyNodeDispatchGuard(DOF_KyNode& node) KY_NO_THREAD_SAFETY_ANALYSIS
        : lock_(node.Module().UsesSharedLock() ? &KyDOF::ServerModule::DispatchLock() : nullptr)
    {
        if (lock_ != nullptr)
            lock_->Lock();
    }
    ~KyNodeDispatchGuard() KY_NO_THREAD_SAFETY_ANALYSIS
    {
        if (lock_ != nullptr)
            lock_->Unlock();
    }

    KyNodeDispatchGuard(const KyNodeDispatchGuard&) = delete;
    KyNodeDispatchGuard& operator=(const KyNodeDispatchGuard&) = delete;

private:
    KyLock* const lock_;
};

// KyDispatchReleased: for a two-way remote call made while the calling
// thread serves an incoming call (an attach's transfers): gives up the
// thread's holds of the process-wide dispatch lock for the length of the
// call and takes them back after, so that a node of this same process can
// answer it instead of waiting for the lock until the call times out. No
// lock is held across a remote call.
class KyDispatchReleased {
public:
    KyDispatchReleased() KY_NO_THREAD_SAFETY_ANALYSIS
    {
        KyLock& lock = KyDOF::ServerModule::DispatchLock();
        if (!lock.TryLock())
            return;  // held by another thread, so not by this one
        holds_ = lock.GetMutex().GetDepth() - 1;
        for (int32_t i = 0; i <= holds_; ++i)
            lock.Unlock();
    }
    ~KyDispatchReleased() KY_NO_THREAD_SAFETY_ANALYSIS
    {
        KyLock& lock = KyDOF::ServerModule::DispatchLock();
        for (int32_t i = 0; i < holds_; ++i)
            lock.Lock();
    }

    KyDispatchReleased(const KyDispatchReleased&) = delete;
    KyDispatchReleased& operator=(const KyDispatchReleased&) = delete;

private:
    int32_t holds_ = 0;
};
