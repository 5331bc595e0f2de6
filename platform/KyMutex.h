// KyMutex: a named recursive lock that counts how many holds are outstanding.
#pragma once

#include <cstdint>
#include <memory>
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

    // Waits until the calling thread holds the lock; always true.
    bool Lock() KY_ACQUIRE();
    // Releases one hold of the calling thread.
    void Unlock() KY_RELEASE();
    // Takes the lock only when that needs no waiting.
    bool TryLock() KY_TRY_ACQUIRE(true);

    const std::string& GetName() const { return m_name; }
    // Holds now outstanding; meaningful to the holding thread.
    int32_t GetDepth() const { return m_depth; }

private:
    std::string m_name;
    int32_t m_depth = 0;  // changed only by the holding thread
    std::unique_ptr<std::recursive_mutex> m_section;
};
