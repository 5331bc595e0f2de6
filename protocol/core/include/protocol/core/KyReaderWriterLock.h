// KyReaderWriterLock: the remote-call lock ("RC lock"). Remote calls that are
// delivered to local objects and a surface's freeze and thaw hold its shared
// side; applying a received batch of values needs its exclusive side, so
// batched values never interleave with a delivered call. Readers are
// preferred: the first reader takes the writer semaphore, the last gives it
// back, a writer takes it directly.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/KyLock.h"
#include "platform/KySemaphore.h"
#include "platform/KyThreadSafety.h"

class KyReaderWriterLock {
public:
    static constexpr char kLockName[] = "RC lock";
    static constexpr char kSemaphoreName[] = "Timed Value Listener";

    KyReaderWriterLock();
    virtual ~KyReaderWriterLock();

    KyReaderWriterLock(const KyReaderWriterLock&) = delete;
    KyReaderWriterLock& operator=(const KyReaderWriterLock&) = delete;

    // Takes the shared side (milliseconds: -1 no limit). The first reader
    // waits for the writer semaphore; false when the time ran out, and then
    // nothing is held. A thread that holds the exclusive side takes the
    // shared side at once.
    bool LockShared(int32_t milliseconds);
    // Waits without a limit for the exclusive side.
    bool LockExclusive();
    // Takes the exclusive side only when that needs no waiting.
    bool TryLockExclusive();
    // Gives back the side that the calling thread holds: a shared hold taken
    // while this thread held the exclusive side, the exclusive side, or one
    // shared hold (the last one releases the writer semaphore).
    void Unlock();

    bool IsExclusive() const { return m_exclusive.load(); }
    int32_t GetReaderCount() const;

private:
    mutable KyLock m_lock{kLockName};
    int32_t m_readers KY_GUARDED_BY(m_lock) = 0;
    KySemaphore m_writer{1, 1};
    std::atomic<bool> m_exclusive{false};
    // The thread that holds the exclusive side, and the shared holds it took
    // meanwhile (touched only by that thread).
    std::atomic<std::thread::id> m_exclusiveOwner{};
    int32_t m_nestedShared = 0;
};
