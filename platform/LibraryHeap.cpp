#include "platform/LibraryHeap.h"

#include <cstdlib>
#include <mutex>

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
};

// Created on first use and never destroyed, so that objects released during
// static destruction still find it.
HeapState& State()
{
    static HeapState* state = new HeapState;
    return *state;
}

}  // namespace

void* RazevMemoryAllocatorRazevDebugNew(std::size_t size)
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
    return header + 1;
}

void RazevMemoryAllocatorRazevDebugDelete(void* pointer)
{
    if (pointer == nullptr) {
        return;
    }
    BlockHeader* header = static_cast<BlockHeader*>(pointer) - 1;
    HeapState& heap = State();
    std::lock_guard<std::mutex> guard(heap.lock);
    heap.blocks -= 1;
    heap.bytes -= header->size;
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
