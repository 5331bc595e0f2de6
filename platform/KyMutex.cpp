#include "platform/KyMutex.h"

KyMutex::KyMutex() : KyMutex("unnamed") {}

KyMutex::KyMutex(const std::string& name) : m_name(name), m_section(std::make_unique<std::recursive_mutex>()) {}

KyMutex::~KyMutex() = default;

bool KyMutex::Lock()
{
    m_section->lock();
    ++m_depth;
    return true;
}

void KyMutex::Unlock()
{
    --m_depth;
    m_section->unlock();
}

bool KyMutex::TryLock()
{
    if (!m_section->try_lock())
        return false;
    ++m_depth;
    return true;
}
