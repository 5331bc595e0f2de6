// The library heap: the one allocator from which every object, pool block,
// private buffer, record and string of the library is taken. It stands over
// the system allocator under a lock of its own and keeps a count of what is
// out, so that a footprint limit can be set, leaks can be seen and the
// statistics record can be given without asking the system allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// Allocates size bytes (suitably aligned for any object); null when the heap
// cannot supply them. Never throws. A size of 0 gives a distinct valid block.
void* KyLibraryHeapAllocate(std::size_t size) noexcept;

// Returns a block to the library heap; a null pointer, and a block the heap
// does not have out (never given by it, or given back already), are ignored.
void KyLibraryHeapFree(void* pointer) noexcept;

// The heap's statistics record, in the allocator's standard order: space
// obtained from the system, free chunks, small free chunks, mapped regions,
// space in mapped regions, highest space obtained, space in small free
// chunks, space in use, space free, space that could be given back. The heap
// hands every freed block straight back to the system allocator, so it holds
// no free chunks or mapped regions of its own: the space obtained is the
// space in use (blocks with their headers), and the highest is its peak.
inline constexpr std::size_t kKyLibraryHeapCounterCount = 10;
void KyLibraryHeapInfo(std::uint64_t counters[kKyLibraryHeapCounterCount]);

// Prints the highest space obtained, the space obtained now and the space in
// use, one line each, on the standard error stream; the character count of
// the last line.
int KyLibraryHeapPrintStats();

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
    void* storage = KyLibraryHeapAllocate(sizeof(T));
    if (storage == nullptr) {
        return nullptr;
    }
    try {
        return ::new (storage) T(std::forward<Args>(args)...);
    } catch (...) {
        KyLibraryHeapFree(storage);
        return nullptr;
    }
}

// Destroys an object made with KyHeapNew and gives its storage back.
template <typename T>
void KyHeapDelete(T* object) noexcept
{
    if (object != nullptr) {
        object->~T();
        KyLibraryHeapFree(object);
    }
}
