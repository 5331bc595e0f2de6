// KyHandleTable: hands out small integer handles (index, generation) for
// objects, reusing freed indexes; a freed entry's generation rises so that a
// stale handle no longer matches. The meter slots of every slot class and the
// multi-meter controls of a node each keep one.
#pragma once

#include <cstdint>

#include "framework/KyHeapAllocator.h"
#include "platform/KyLock.h"

class KyHandleTable {
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kIndexOutOfRange = 9;
    static constexpr int32_t kStaleHandle = 25;  // generation differs, or the entry is free

    // generationBits: how many low bits of a generation the handles of this
    // table carry (1 to 32). Generations are compared in that width, so a
    // handle that keeps only the low bits still matches its entry however
    // often the entry has been reused.
    explicit KyHandleTable(uint32_t generationBits = 32);

    KyHandleTable(const KyHandleTable&) = delete;
    KyHandleTable& operator=(const KyHandleTable&) = delete;

    // Stores object in the most recently freed entry, else in a new one at
    // the end; gives back the entry's index and its full generation.
    void Allocate(void* object, uint32_t& index, uint32_t& generation);
    // kOk, kIndexOutOfRange or kStaleHandle. A freed entry's generation rises
    // by one and its index goes on the free list.
    int32_t Free(uint32_t index, uint32_t generation);
    // When (index, generation) names an entry in use: raises the entry's
    // generation by one, stores the new full generation and answers true.
    // Otherwise leaves both unchanged and answers false.
    bool Retag(uint32_t index, uint32_t& generation);

    // The highest index in use, -1 when none.
    int32_t HighestInUse();
    // Entries in the table, the placeholder at index 0 included.
    uint32_t Size();

private:
    struct Entry {
        uint32_t generation = 0;
        void* object = nullptr;
        bool free = true;
    };

    bool Matches(const Entry& entry, uint32_t generation) const
    {
        return !entry.free && ((entry.generation ^ generation) & m_generationMask) == 0;
    }

    KyLock m_lock{"KyHandleTable"};
    uint32_t m_generationMask;
    KyHeapVector<Entry> m_entries KY_GUARDED_BY(m_lock);
    KyHeapVector<uint32_t> m_freeList KY_GUARDED_BY(m_lock);
    int32_t m_highestInUse KY_GUARDED_BY(m_lock) = -1;
};
