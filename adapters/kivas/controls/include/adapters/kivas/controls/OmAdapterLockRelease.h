// OmAdapterLockRelease: lets the adapter lock go for the length of a block
// in which the protocol library may call back, when the caller holds it
// exactly once; a deeper hold is kept (letting go of one hold would not
// free the lock) and the block runs under it.
#pragma once

#include "platform/KyLock.h"

class OmAdapterLockRelease {
public:
    explicit OmAdapterLockRelease(KyLock& lock) KY_NO_THREAD_SAFETY_ANALYSIS
        : lock_(lock),
          released_(lock.GetMutex().GetDepth() == 1)
    {
        if (released_)
            lock_.Unlock();
    }
    ~OmAdapterLockRelease() KY_NO_THREAD_SAFETY_ANALYSIS
    {
        if (released_)
            lock_.Lock();
    }
    OmAdapterLockRelease(const OmAdapterLockRelease&) = delete;
    OmAdapterLockRelease& operator=(const OmAdapterLockRelease&) = delete;

private:
    KyLock& lock_;
    bool released_;
};
