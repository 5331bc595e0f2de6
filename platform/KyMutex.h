// KyMutex: a named recursive lock that counts how many holds are outstanding.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/KyThreadSafety.h"

class KY_CAPABILITY("mutex") KyMutex {
public:
    KyMutex();
    explicit KyMutex(const std::string& name);
    virtual ~KyMutex();

    KyMutex(const KyMutex&) = delete;
    KyMutex& operator=(const KyMutex&) = delete;

    // The recursive mutex underneath carries no annotations: these three are
    // the analysis's ground truth. Defined here, since every transport call
    // takes several locks.

    // Waits until the calling thread holds the lock; always true.
    bool Lock() KY_ACQUIRE() KY_NO_THREAD_SAFETY_ANALYSIS
    {
        m_section.lock();
        ++m_depth;
        return true;
    }
    // Releases one hold of the calling thread.
    void Unlock() KY_RELEASE() KY_NO_THREAD_SAFETY_ANALYSIS
    {
        --m_depth;
        m_section.unlock();
    }
    // Takes the lock only when that needs no waiting.
    bool TryLock() KY_TRY_ACQUIRE(true) KY_NO_THREAD_SAFETY_ANALYSIS
    {
        if (!m_section.try_lock())
            return false;
        ++m_depth;
        return true;
    }

    const std::string& GetName() const { return m_name; }
    // Holds now outstanding; meaningful to the holding thread.
    int32_t GetDepth() const { return m_depth; }

private:
    std::string m_name;
    int32_t m_depth = 0;  // changed only by the holding thread
    std::recursive_mutex m_section;
};
