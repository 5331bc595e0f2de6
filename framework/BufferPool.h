// KyDOF::BufferPool: the process-wide pool of fixed 8192-byte blocks from
// which every transport buffer takes its first storage, so that the common
// message never touches the heap once the pool has filled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/KyLock.h"

namespace KyDOF {

class BufferPool {
public:
    static constexpr std::size_t kBlockSize = 8192;
    static constexpr std::uint64_t kFirstGrowth = 32;

    // The pool, created when there is none. Null only when the library heap
    // cannot even hold the pool object.
    static BufferPool* Instance();
    // Creates the pool when there is none (as Instance would).
    static void Create();
    // Frees every free block and the pool itself. Blocks on loan at that
    // moment are not tracked: given back later, they go to a fresh pool.
    // The owner calls this when no other thread uses the pool any more.
    static void Destroy();

    // A block of kBlockSize bytes from the front of the free list, refilling
    // the list from the library heap when it is empty; null (reported) when
    // the heap can supply no block at all.
    void* Allocate();
    // Puts a block at the back of the free list; null is ignored.
    void Free(void* block);

    // Blocks in the free list, and the number the next refill will take.
    std::uint64_t FreeCount();
    std::uint64_t GrowthCount();

    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;

private:
    // A free block holds the link to the next free block in its first bytes.
    struct FreeBlock {
        FreeBlock* next;
    };

    BufferPool();
    ~BufferPool();

    void PushBack(void* block) KY_REQUIRES(lock_);
    void Refill() KY_REQUIRES(lock_);

    KyLock lock_;  // around every pool operation; the last lock of any order (docs/ARCHITECTURE.md)
    std::uint64_t growth_ KY_GUARDED_BY(lock_) = kFirstGrowth;
    std::uint64_t freeCount_ KY_GUARDED_BY(lock_) = 0;
    FreeBlock* head_ KY_GUARDED_BY(lock_) = nullptr;  // taken from the front
    FreeBlock* tail_ KY_GUARDED_BY(lock_) = nullptr;  // given back at the back
};

}  // namespace KyDOF
