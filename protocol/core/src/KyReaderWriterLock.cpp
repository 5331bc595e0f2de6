#include "protocol/core/KyReaderWriterLock.h"

KyReaderWriterLock::KyReaderWriterLock() = default;

// Holders are neither waited for nor released: the lock lives and dies with
// the manager, after the threads that use it have stopped.
KyReaderWriterLock::~KyReaderWriterLock() = default;

bool KyReaderWriterLock::LockShared(int32_t milliseconds)
{
    if (m_exclusive.load() && m_exclusiveOwner.load() == std::this_thread::get_id()) {
        // A call made while this thread applies a batch (or holds node
        // command 2) must not wait for itself.
        ++m_nestedShared;
        return true;
    }
    KyScopedLock hold(m_lock);
    if (m_readers++ > 0)
        return true;
    // Later readers wait on m_lock meanwhile.
    if (m_writer.Wait(milliseconds))
        return true;
    // Timed out: this reader holds nothing, so it must not count.
    --m_readers;
    return false;
}

bool KyReaderWriterLock::LockExclusive()
{
    if (!m_writer.Wait(-1))
        return false;
    m_exclusiveOwner.store(std::this_thread::get_id());
    m_exclusive.store(true);
    return true;
}

bool KyReaderWriterLock::TryLockExclusive()
{
    if (!m_writer.Wait(0))
        return false;
    m_exclusiveOwner.store(std::this_thread::get_id());
    m_exclusive.store(true);
    return true;
}

void KyReaderWriterLock::Unlock()
{
    if (m_exclusive.load()) {
        if (m_nestedShared > 0 && m_exclusiveOwner.load() == std::this_thread::get_id()) {
            --m_nestedShared;
            return;
        }
        m_exclusiveOwner.store(std::thread::id());
        m_exclusive.store(false);
        m_writer.Post();
        return;
    }
    KyScopedLock hold(m_lock);
    if (m_readers > 0 && --m_readers == 0)
        m_writer.Post();
}

int32_t KyReaderWriterLock::GetReaderCount() const
{
    KyScopedLock hold(m_lock);
    return m_readers;
}
