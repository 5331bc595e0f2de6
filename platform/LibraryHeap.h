// The library heap: the one allocator from which every object, pool block,
// private buffer, record and string of the library is taken. It stands over
// the system allocator under a lock of its own and keeps a count of what is
// out, so that a footprint limit can be set and leaks can be seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// Allocates size bytes (suitably aligned for any object); null when the heap
// cannot supply them. Never throws. A size of 0 gives a distinct valid block.
void* RazevMemoryAllocatorRazevDebugNew(std::size_t size);

// Returns a block to the library heap; a null pointer is accepted and ignored.
void RazevMemoryAllocatorRazevDebugDelete(void* pointer);

// What the heap has out on loan at this moment.
struct KyLibraryHeapUsage {
    std::uint64_t blocks = 0;
    std::uint64_t bytes = 0;
};
KyLibraryHeapUsage KyLibraryHeapGetUsage();

// Footprint limit in bytes handed out (0: none). Once reached, further
// allocations answer null, as an exhausted heap does.
void KyLibraryHeapSetFootprintLimit(std::uint64_t bytes);

// Constructs a T on the library heap; null when the heap is exhausted or the
// constructor throws (nothing escapes).
template <typename T, typename... Args>
T* KyHeapNew(Args&&... args) noexcept
{
    void* storage = RazevMemoryAllocatorRazevDebugNew(sizeof(T));
    if (storage == nullptr) {
        return nullptr;
    }
    try {
        return ::new (storage) T(std::forward<Args>(args)...);
    } catch (...) {
        RazevMemoryAllocatorRazevDebugDelete(storage);
        return nullptr;
    }
}

// Destroys an object made with KyHeapNew and gives its storage back.
template <typename T>
void KyHeapDelete(T* object) noexcept
{
    if (object != nullptr) {
        object->~T();
        RazevMemoryAllocatorRazevDebugDelete(object);
    }
}
