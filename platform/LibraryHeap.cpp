#include "platform/LibraryHeap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// Every block carries a header in front of it that records its size; the
// header keeps the payload aligned as malloc's own result is.
struct alignas(std::max_align_t) BlockHeader {
    std::size_t size;
};

// The blocks the heap has out, so that a free of a block it never gave (or
// gave back already) is recognised and ignored. Open addressing over the
// system allocator (never operator new, which may lead back here).
class BlockSet {
public:
    // False when there is no room and none can be had.
    bool Insert(const void* block)
    {
        if ((used_ + 1) * 4 > capacity_ * 3 && !Resize(live_ + 1))
            return false;
        const std::size_t end = Probe(block, true);
        used_ += keys_[end] == kEmpty ? 1 : 0;
        keys_[end] = reinterpret_cast<std::uintptr_t>(block);
        ++live_;
        return true;
    }
    // False when the block is not out.
    bool Erase(const void* block)
    {
        if (capacity_ == 0)
            return false;
        const std::size_t at = Probe(block, false);
        if (keys_[at] != reinterpret_cast<std::uintptr_t>(block))
            return false;
        keys_[at] = kRemoved;
        --live_;
        return true;
    }

private:
    static constexpr std::uintptr_t kEmpty = 0;
    static constexpr std::uintptr_t kRemoved = 1;

    // The place of the block, or the empty place that ends its run; for an
    // insertion, the first removed place on the way when the block is absent.
    std::size_t Probe(const void* block, bool forInsert) const
    {
        const auto key = reinterpret_cast<std::uintptr_t>(block);
        std::size_t reuse = capacity_;
        for (std::size_t i = ((key >> 4) * 0x9E3779B97F4A7C15ull) & (capacity_ - 1);; i = (i + 1) & (capacity_ - 1)) {
            if (keys_[i] == key)
                return i;
            if (keys_[i] == kRemoved && reuse == capacity_)
                reuse = i;
            if (keys_[i] == kEmpty)
                return forInsert && reuse != capacity_ ? reuse : i;
        }
    }
    // Room for twice the blocks wanted (at least 1,024 places): half full
    // after a resize, the next one comes at three quarters.
    bool Resize(std::size_t wanted)
    {
        std::size_t capacity = 1024;
        while (capacity < wanted * 2)
            capacity *= 2;
        auto* keys = static_cast<std::uintptr_t*>(std::calloc(capacity, sizeof(std::uintptr_t)));
        if (keys == nullptr)
            return false;
        std::uintptr_t* old = keys_;
        const std::size_t oldCapacity = capacity_;
        keys_ = keys;
        capacity_ = capacity;
        used_ = live_;
        for (std::size_t i = 0; i < oldCapacity; ++i) {
            if (old[i] > kRemoved)
                keys_[Probe(reinterpret_cast<const void*>(old[i]), true)] = old[i];
        }
        std::free(old);
        return true;
    }

    std::uintptr_t* keys_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;  // places holding a block or a removal mark
    std::size_t live_ = 0;
};

struct HeapState {
    std::mutex lock;  // the allocator's own lock; a leaf: nothing is locked under it
    BlockSet out;
    std::uint64_t blocks = 0;
    std::uint64_t bytes = 0;
    std::uint64_t limit = 0;
    std::uint64_t obtained = 0;         // blocks with their headers, now
    std::uint64_t highestObtained = 0;  // the peak of obtained
};

std::uint64_t ChunkSize(std::size_t size)
{
    return sizeof(BlockHeader) + size;
}

// Created on first use and never destroyed, so that objects released during
// static destruction still find it. Built in static storage, not with
// operator new: a program may route its global operator new into this very
// heap, and operator new would then come back here before the state exists.
HeapState& State()
{
    alignas(HeapState) static unsigned char storage[sizeof(HeapState)];
    static HeapState* state = new (storage) HeapState;
    return *state;
}

}  // namespace

void* KyLibraryHeapAllocate(std::size_t size) noexcept
{
    if (size > SIZE_MAX - sizeof(BlockHeader)) {
        return nullptr;
    }
    HeapState& heap = State();
    std::lock_guard<std::mutex> guard(heap.lock);
    if (heap.limit != 0 && (size > heap.limit || heap.bytes > heap.limit - size)) {
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (header == nullptr) {
        return nullptr;
    }
    if (!heap.out.Insert(header + 1)) {
        std::free(header);
        return nullptr;
    }
    header->size = size;
    heap.blocks += 1;
    heap.bytes += size;
    heap.obtained += ChunkSize(size);
    if (heap.obtained > heap.highestObtained)
        heap.highestObtained = heap.obtained;
    return header + 1;
}

void KyLibraryHeapFree(void* pointer) noexcept
{
    if (pointer == nullptr) {
        return;
    }
    HeapState& heap = State();
    std::lock_guard<std::mutex> guard(heap.lock);
    // A block the heap does not have out (never given, or given back) is
    // left alone: its memory is not the heap's to touch.
    if (!heap.out.Erase(pointer)) {
        return;
    }
    BlockHeader* header = static_cast<BlockHeader*>(pointer) - 1;
    heap.blocks -= 1;
    heap.bytes -= header->size;
    heap.obtained -= ChunkSize(header->size);
    std::free(header);
}

KyLibraryHeapUsage KyLibraryHeapGetUsage()
{
    HeapState& heap = State();
    std::lock_guard<std::mutex> guard(heap.lock);
    return KyLibraryHeapUsage{heap.blocks, heap.bytes};
}

void KyLibraryHeapSetFootprintLimit(std::uint64_t bytes)
{
    HeapState& heap = State();
    std::lock_guard<std::mutex> guard(heap.lock);
    heap.limit = bytes;
}

void KyLibraryHeapInfo(std::uint64_t counters[kKyLibraryHeapCounterCount])
{
    HeapState& heap = State();
    std::uint64_t obtained = 0, highest = 0;
    {
        std::lock_guard<std::mutex> guard(heap.lock);
        obtained = heap.obtained;
        highest = heap.highestObtained;
    }
    const std::uint64_t record[kKyLibraryHeapCounterCount] = {
        obtained,  // space obtained from the system
        0,         // free chunks
        0,         // small free chunks
        0,         // mapped regions
        0,         // space in mapped regions
        highest,   // highest space obtained
        0,         // space in small free chunks
        obtained,  // space in use
        0,         // space free
        0,         // space that could be given back from the top
    };
    for (std::size_t i = 0; i < kKyLibraryHeapCounterCount; ++i)
        counters[i] = record[i];
}

int KyLibraryHeapPrintStats()
{
    std::uint64_t counters[kKyLibraryHeapCounterCount];
    KyLibraryHeapInfo(counters);
    std::fprintf(stderr, "max system bytes = %10lu\n", static_cast<unsigned long>(counters[5]));
    std::fprintf(stderr, "system bytes     = %10lu\n", static_cast<unsigned long>(counters[0]));
    return std::fprintf(stderr, "in use bytes     = %10lu\n", static_cast<unsigned long>(counters[7]));
}
