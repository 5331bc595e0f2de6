// KyLock: the named lock that shared objects hold as a member, and
// KyScopedLock, the guard that holds one for the length of a block.
#pragma once

#include "platform/KyMutex.h"
#include "platform/KyThreadSafety.h"

#include <string>

// For the thread-safety analysis a KyLock and its mutex are one capability.
class KY_CAPABILITY("mutex") KyLock {
public:
    KyLock();
    explicit KyLock(const std::string& name);
    virtual ~KyLock();

    KyLock(const KyLock&) = delete;
    KyLock& operator=(const KyLock&) = delete;

    KyMutex& GetMutex() KY_RETURN_CAPABILITY(this) { return m_mutex; }
    const std::string& GetName() const { return m_name; }

    // Shorthands for the mutex member.
    bool Lock() KY_ACQUIRE() KY_NO_THREAD_SAFETY_ANALYSIS { return m_mutex.Lock(); }
    void Unlock() KY_RELEASE() KY_NO_THREAD_SAFETY_ANALYSIS { m_mutex.Unlock(); }
    bool TryLock() KY_TRY_ACQUIRE(true) KY_NO_THREAD_SAFETY_ANALYSIS { return m_mutex.TryLock(); }

private:
    std::string m_name;
    KyMutex m_mutex;
};

class KY_SCOPED_CAPABILITY KyScopedLock {
public:
    explicit KyScopedLock(KyLock& lock) KY_ACQUIRE(lock) KY_NO_THREAD_SAFETY_ANALYSIS : m_lock(&lock)
    {
        m_lock->Lock();
        m_owns = true;
    }
    ~KyScopedLock() KY_RELEASE() KY_NO_THREAD_SAFETY_ANALYSIS { Release(); }

    KyScopedLock(const KyScopedLock&) = delete;
    KyScopedLock& operator=(const KyScopedLock&) = delete;

    // Gives the lock up before the end of the block; later calls do nothing.
    void Release() KY_RELEASE() KY_NO_THREAD_SAFETY_ANALYSIS
    {
        if (m_lock != nullptr && m_owns) {
            m_owns = false;
            m_lock->Unlock();
        }
    }
    bool Owns() const { return m_owns; }

private:
    bool m_owns = false;
    KyLock* m_lock;
};
