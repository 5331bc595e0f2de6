#include "platform/LibraryHeap.h"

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

struct HeapState {
    std::mutex lock;  // the allocator's own lock; a leaf: nothing is locked under it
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
    BlockHeader* header = static_cast<BlockHeader*>(pointer) - 1;
    HeapState& heap = State();
    std::lock_guard<std::mutex> guard(heap.lock);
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
