// The allocation operators of libRazev2.so: every object and buffer the
// library makes with new, its containers' storage and the allocations of its
// own copy of the C++ runtime come from the library heap.
//
// The library links the C++ runtime statically and keeps every name but its
// exports local (the version script), so these definitions bind inside the
// library only: the host's operators stay its own, and no block crosses from
// one to the other, since nothing of the runtime is shared with the host.
// A host whose own operators take the library heap through the allocator
// exports (the surface program) meets these only through those exports.
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/LibraryHeap.h"

namespace {

void* Allocate(std::size_t size)
{
    for (;;) {
        if (void* block = KyLibraryHeapAllocate(size))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

// An over-aligned block: the heap's block with room to move the start up to
// the alignment; the heap's own address sits in the word before the start
// (the alignment is above the heap's own, so there is always a word free).
void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t>(alignment);
    if (size > SIZE_MAX - align)
        throw std::bad_alloc();
    auto* raw = static_cast<unsigned char*>(Allocate(size + align));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(raw) + align) & ~(std::uintptr_t{align} - 1);
    auto* block = reinterpret_cast<unsigned char*>(start);
    reinterpret_cast<void**>(block)[-1] = raw;
    return block;
}

void* AllocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept
{
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void FreeAligned(void* block) noexcept
{
    if (block != nullptr)
        KyLibraryHeapFree(static_cast<void**>(block)[-1]);
}

}  // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}
void operator delete(void* block) noexcept
{
    KyLibraryHeapFree(block);
}
void operator delete[](void* block) noexcept
{
    KyLibraryHeapFree(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    KyLibraryHeapFree(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    KyLibraryHeapFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    KyLibraryHeapFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    KyLibraryHeapFree(block);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAlignedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAlignedOrNull(size, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    FreeAligned(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    FreeAligned(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    FreeAligned(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    FreeAligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    FreeAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    FreeAligned(block);
}
