// KyHandleTable: hands out small integer handles (index, generation) for
// objects, reusing freed indexes; a freed entry's generation rises so that a
// stale handle no longer matches. One type serves every table of handles: the
// meter slots of every slot class, the multi-meter controls and knob maps of a
// node, and the process-wide table of the library's implementation objects.
#pragma once

#include <cstdint>

#include "framework/KyHeapAllocator.h"
#include "platform/KyLock.h"

class KyHandleTable {
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kIndexOutOfRange = 9;
    static constexpr int32_t kStaleHandle = 25;  // generation differs, or the entry is free
    // The most entries a registration at a wanted index may grow the table
    // to; a wanted index comes from another process and is not trusted.
    static constexpr int32_t kMaxWantedIndex = 1 << 20;

    // generationBits: how many low bits of a generation the handles of this
    // table carry (1 to 32). Generations are compared in that width, so a
    // handle that keeps only the low bits still matches its entry however
    // often the entry has been reused. firstGeneration: the generation of an
    // entry the table appends (the placeholder at index 0 keeps 0).
    explicit KyHandleTable(uint32_t generationBits = 32, uint32_t firstGeneration = 0);

    KyHandleTable(const KyHandleTable&) = delete;
    KyHandleTable& operator=(const KyHandleTable&) = delete;

    // Stores object in the most recently freed entry, else in a new one at
    // the end; gives back the entry's index and its full generation.
    void Allocate(void* object, uint32_t& index, uint32_t& generation);
    // kOk, kIndexOutOfRange or kStaleHandle. A freed entry's generation rises
    // by one and its index goes on the free list. With mirror the entry's
    // generation goes back to the first generation and the index stays off
    // the free list: it is taken again only by a registration at that index.
    int32_t Free(uint32_t index, uint32_t generation, bool mirror = false);
    // When (index, generation) names an entry in use: raises the entry's
    // generation by one, stores the new full generation and answers true.
    // Otherwise leaves both unchanged and answers false.
    bool Retag(uint32_t index, uint32_t& generation);

    // kOk and the entry's object when the index lies inside the table and
    // the generation matches (null for an entry not in use, the placeholder
    // at index 0 included); kIndexOutOfRange (a negative index too) or
    // kStaleHandle with null otherwise.
    int32_t Lookup(int64_t index, uint32_t generation, void*& object);

    // Registration at a wanted place. wantedIndex 0: as Allocate. Otherwise
    // the table grows to wantedIndex + 1 entries when it is shorter (new
    // entries free, first generation, not on the free list) and the object
    // takes that entry with the wanted generation; the index leaves the free
    // list if it was on it. Refused, with (0, 0) and nothing changed, when
    // that entry already holds an object, or the wanted index is negative
    // or above kMaxWantedIndex.
    void Register(void* object, int32_t wantedIndex, uint32_t wantedGeneration, uint32_t& index, uint32_t& generation);
    // Grows the table to count entries (free, first generation) or cuts it to
    // count (never below the placeholder); cut indexes leave the free list.
    void Resize(uint32_t count);

    // The highest index in use, -1 when none.
    int32_t HighestInUse();
    // Entries in the table, the placeholder at index 0 included.
    uint32_t Size();

    // The table's own lock (recursive): a caller that must keep an entry's
    // object from going away while it asks the object something holds it
    // around its Lookup and its questions.
    KyLock& GetLock() { return m_lock; }

private:
    struct Entry {
        uint32_t generation = 0;
        void* object = nullptr;
        bool free = true;
    };

    bool Matches(const Entry& entry, uint32_t generation) const
    {
        return !entry.free && SameGeneration(entry, generation);
    }
    bool SameGeneration(const Entry& entry, uint32_t generation) const
    {
        return ((entry.generation ^ generation) & m_generationMask) == 0;
    }
    void Take(uint32_t index, void* object) KY_REQUIRES(m_lock);
    void DropFromFreeList(uint32_t index) KY_REQUIRES(m_lock);
    void LowerHighestFrom(int32_t index) KY_REQUIRES(m_lock);
    void MarkInUse(uint32_t index) KY_REQUIRES(m_lock);
    void MarkFree(uint32_t index) KY_REQUIRES(m_lock);
    // Drops the marks of the indexes from count up.
    void CutMarks(uint32_t count) KY_REQUIRES(m_lock);

    KyLock m_lock{"KyHandleTable"};
    uint32_t m_generationMask;
    uint32_t m_firstGeneration;
    KyHeapVector<Entry> m_entries KY_GUARDED_BY(m_lock);
    KyHeapVector<uint32_t> m_freeList KY_GUARDED_BY(m_lock);
    int32_t m_highestInUse KY_GUARDED_BY(m_lock) = -1;
    // The entries in use as bits (bit i % 64 of word i / 64), and the words
    // of those bits that are not zero as bits of a second level: the highest
    // entry in use below a freed one is found by looking at 64 entries, then
    // 4,096, at a time, however many free entries lie between.
    KyHeapVector<uint64_t> m_inUse KY_GUARDED_BY(m_lock);
    KyHeapVector<uint64_t> m_inUseWords KY_GUARDED_BY(m_lock);
};
