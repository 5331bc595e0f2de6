// KyOptionalLock: holds a lock for the length of a block when there is one
// (a primitive borrows its owner control's lock, a surface control's input
// dispatch the lock its kind names; either may be absent).
#pragma once

#include "platform/KyLock.h"

class KyOptionalLock {
public:
    explicit KyOptionalLock(KyLock* lock) KY_NO_THREAD_SAFETY_ANALYSIS : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->Lock();
    }
    ~KyOptionalLock() KY_NO_THREAD_SAFETY_ANALYSIS
    {
        if (m_lock != nullptr)
            m_lock->Unlock();
    }
    KyOptionalLock(const KyOptionalLock&) = delete;
    KyOptionalLock& operator=(const KyOptionalLock&) = delete;

private:
    KyLock* m_lock;
};
