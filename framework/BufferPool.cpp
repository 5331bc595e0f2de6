#include "framework/BufferPool.h"

#include <atomic>
#include <new>

#include "framework/KyDOFErrorReporter.h"
#include "platform/LibraryHeap.h"

#define KYDOF_REPORT_SOURCE "framework/Buffer"

namespace KyDOF {

namespace {

// Guards the process-wide pool pointer; taken before a pool's own lock.
// Never destroyed, so that buffers released during exit still find it.
KyLock& InstanceLock()
{
    static KyLock* lock = new KyLock("BufferPool instance");
    return *lock;
}

// Set and cleared under the instance lock; read without it once set, since
// every buffer made or freed asks for the pool.
std::atomic<BufferPool*> g_pool{nullptr};

}  // namespace

BufferPool* BufferPool::Instance()
{
    if (BufferPool* pool = g_pool.load(std::memory_order_acquire))
        return pool;
    KyScopedLock guard(InstanceLock());
    if (g_pool.load(std::memory_order_relaxed) == nullptr) {
        void* storage = KyLibraryHeapAllocate(sizeof(BufferPool));
        if (storage == nullptr) {
            KYDOF_REPORT(kError, "Buffer mempool out of memory");
            return nullptr;
        }
        try {
            g_pool.store(::new (storage) BufferPool(), std::memory_order_release);
        } catch (...) {  // the lock's own storage could not be had
            KyLibraryHeapFree(storage);
            KYDOF_REPORT(kError, "Buffer mempool out of memory");
            return nullptr;
        }
    }
    return g_pool.load(std::memory_order_relaxed);
}

void BufferPool::Create()
{
    (void)Instance();
}

void BufferPool::Destroy()
{
    BufferPool* pool = nullptr;
    {
        KyScopedLock guard(InstanceLock());
        pool = g_pool.exchange(nullptr, std::memory_order_acq_rel);
    }
    if (pool != nullptr) {
        pool->~BufferPool();
        KyLibraryHeapFree(pool);
    }
}

BufferPool::BufferPool() : lock_("BufferPool") {}

BufferPool::~BufferPool()
{
    while (head_ != nullptr) {
        FreeBlock* next = head_->next;
        KyLibraryHeapFree(head_);
        head_ = next;
    }
}

void BufferPool::PushBack(void* block)
{
    auto* entry = static_cast<FreeBlock*>(block);
    entry->next = nullptr;
    if (tail_ == nullptr) {
        head_ = entry;
    } else {
        tail_->next = entry;
    }
    tail_ = entry;
    freeCount_ += 1;
}

// Takes growth_ blocks from the heap. A refill stops at the first block the
// heap cannot supply (one report, not one per missing block), and only a
// complete refill doubles the next one, so an exhausted heap is not asked for
// ever larger refills.
void BufferPool::Refill()
{
    for (std::uint64_t i = 0; i < growth_; ++i) {
        void* block = KyLibraryHeapAllocate(kBlockSize);
        if (block == nullptr) {
            KYDOF_REPORT(kError, "Buffer mempool out of memory");
            return;
        }
        PushBack(block);
    }
    growth_ *= 2;
}

void* BufferPool::Allocate()
{
    KyScopedLock guard(lock_);
    if (head_ == nullptr) {
        Refill();
        if (head_ == nullptr) {
            return nullptr;
        }
    }
    FreeBlock* block = head_;
    head_ = block->next;
    if (head_ == nullptr) {
        tail_ = nullptr;
    }
    freeCount_ -= 1;
    return block;
}

void BufferPool::Free(void* block)
{
    if (block == nullptr) {
        return;
    }
    KyScopedLock guard(lock_);
    PushBack(block);
}

std::uint64_t BufferPool::FreeCount()
{
    KyScopedLock guard(lock_);
    return freeCount_;
}

std::uint64_t BufferPool::GrowthCount()
{
    KyScopedLock guard(lock_);
    return growth_;
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
