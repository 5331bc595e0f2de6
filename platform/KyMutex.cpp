#include "platform/KyMutex.h"

KyMutex::KyMutex() : KyMutex("unnamed") {}

KyMutex::KyMutex(const std::string& name) : m_name(name), m_section(std::make_unique<std::recursive_mutex>()) {}

KyMutex::~KyMutex() = default;

// The recursive mutex underneath carries no annotations: these three are the
// analysis's ground truth.
bool KyMutex::Lock() KY_NO_THREAD_SAFETY_ANALYSIS
{
    m_section->lock();
    ++m_depth;
    return true;
}

void KyMutex::Unlock() KY_NO_THREAD_SAFETY_ANALYSIS
{
    --m_depth;
    m_section->unlock();
}

bool KyMutex::TryLock() KY_NO_THREAD_SAFETY_ANALYSIS
{
    if (!m_section->try_lock())
        return false;
    ++m_depth;
    return true;
}
