// KyHeapAllocator: a standard-library allocator over the library heap, so that
// the transport's growable arrays take their storage where every other object
// of the library lives. An exhausted heap raises std::bad_alloc.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "platform/LibraryHeap.h"

template <typename T>
struct KyHeapAllocator {
    using value_type = T;

    KyHeapAllocator() noexcept = default;
    template <typename U>
    KyHeapAllocator(const KyHeapAllocator<U>&) noexcept
    {}

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = KyLibraryHeapAllocate(count * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept { KyLibraryHeapFree(block); }

    template <typename U>
    bool operator==(const KyHeapAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A vector whose elements live on the library heap.
template <typename T>
using KyHeapVector = std::vector<T, KyHeapAllocator<T>>;
