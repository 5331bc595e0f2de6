// KyLock: the named lock that shared objects hold as a member, and
// KyScopedLock, the guard that holds one for the length of a block.
#pragma once

#include "platform/KyMutex.h"

#include <string>

class KyLock {
public:
    KyLock();
    explicit KyLock(const std::string& name);
    virtual ~KyLock();

    KyLock(const KyLock&) = delete;
    KyLock& operator=(const KyLock&) = delete;

    KyMutex& GetMutex() { return m_mutex; }
    const std::string& GetName() const { return m_name; }

    // Shorthands for the mutex member.
    bool Lock() { return m_mutex.Lock(); }
    void Unlock() { m_mutex.Unlock(); }
    bool TryLock() { return m_mutex.TryLock(); }

private:
    std::string m_name;
    KyMutex m_mutex;
};

class KyScopedLock {
public:
    explicit KyScopedLock(KyLock& lock) : m_lock(&lock)
    {
        m_lock->Lock();
        m_owns = true;
    }
    ~KyScopedLock() { Release(); }

    KyScopedLock(const KyScopedLock&) = delete;
    KyScopedLock& operator=(const KyScopedLock&) = delete;

    // Gives the lock up before the end of the block; later calls do nothing.
    void Release()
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
