// The surface program's global allocation operators. Every block comes from
// the protocol library's heap through the allocator exports, which are bound
// before main: what is allocated through these operators while the binding
// loads the library (on this thread or another) is served from a static
// reserve instead of loading the library from inside an allocation, and so
// is anything allocated from inside the library's allocator. The library's
// own allocations never come here: it has operators of its own.
// The operators never answer null: they call the new-handler and throw
// std::bad_alloc as the language asks. When the library cannot be loaded the
// program runs on the C runtime's heap, so that it can start and report it.
#include "client/surfaceheap/KySurfaceHeap.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "client/RazevExports.h"
#include "client/RazevManager.h"

namespace {

using KySurfaceHeap::Source;

std::atomic<Source> g_source{Source::Unbound};

// The reserve: handed out in order, never reused (its blocks live as long as
// the library's static objects, which are what it serves).
constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kReserveBytes = std::size_t{1} << 20;
alignas(kAlignment) unsigned char g_reserve[kReserveBytes];
std::atomic<std::size_t> g_reserveUsed{0};

void* FromReserve(std::size_t size) noexcept
{
    if (size > kReserveBytes)
        return nullptr;
    const std::size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment + (size == 0 ? kAlignment : 0);
    const std::size_t start = g_reserveUsed.fetch_add(rounded, std::memory_order_relaxed);
    if (start > kReserveBytes - rounded)
        return nullptr;
    return g_reserve + start;
}

bool InReserve(const void* block) noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const auto first = reinterpret_cast<std::uintptr_t>(g_reserve);
    return address >= first && address < first + kReserveBytes;
}

// Binds the four allocator exports once; the thread that binds loads the
// library, and every allocation made meanwhile (the library's own, or
// another thread's) is served from the reserve.
void Bind() noexcept
{
    Source expected = Source::Unbound;
    if (!g_source.compare_exchange_strong(expected, Source::Binding, std::memory_order_acq_rel))
        return;
    int32_t status = 0;
    const bool bound = RazevExportBind::RazevMemoryAllocatorRazevNew(&status) != nullptr &&
                       RazevExportBind::RazevMemoryAllocatorRazevNewArray(&status) != nullptr &&
                       RazevExportBind::RazevMemoryAllocatorRazevDelete(&status) != nullptr &&
                       RazevExportBind::RazevMemoryAllocatorRazevDeleteArray(&status) != nullptr;
    g_source.store(bound ? Source::Library : Source::RuntimeHeap, std::memory_order_release);
}

// Runs before main, ahead of the program's own static objects.
__attribute__((constructor(101))) void BindBeforeMain()
{
    Bind();
}

Source Settled() noexcept
{
    Source source = g_source.load(std::memory_order_acquire);
    if (source == Source::Unbound) {
        // Something allocated before the binding above ran.
        Bind();
        source = g_source.load(std::memory_order_acquire);
    }
    return source;
}

// Set while this thread is inside the library's allocator: whatever it
// allocates meanwhile comes from the reserve, never from the library again.
thread_local bool t_inLibraryHeap = false;

class InLibraryHeap {
public:
    InLibraryHeap() noexcept { t_inLibraryHeap = true; }
    ~InLibraryHeap() { t_inLibraryHeap = false; }
    InLibraryHeap(const InLibraryHeap&) = delete;
    InLibraryHeap& operator=(const InLibraryHeap&) = delete;
};

void* Allocate(std::size_t size, bool array) noexcept
{
    if (t_inLibraryHeap)
        return FromReserve(size);
    switch (Settled()) {
        case Source::Library: {
            const InLibraryHeap inside;
            return array ? RazevMemoryAllocator::RazevNewArray(size) : RazevMemoryAllocator::RazevNew(size);
        }
        case Source::RuntimeHeap:
            return std::malloc(size == 0 ? 1 : size);
        case Source::Unbound:
        case Source::Binding:
            break;
    }
    return FromReserve(size);
}

void Release(void* block, bool array) noexcept
{
    if (block == nullptr || InReserve(block))
        return;
    // The source is settled once any block outside the reserve exists.
    if (g_source.load(std::memory_order_acquire) == Source::Library) {
        const InLibraryHeap inside;
        if (array)
            RazevMemoryAllocator::RazevDeleteArray(block);
        else
            RazevMemoryAllocator::RazevDelete(block);
        return;
    }
    std::free(block);
}

void* NewBlock(std::size_t size, bool array)
{
    for (;;) {
        if (void* block = Allocate(size, array))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void* NewBlockOrNull(std::size_t size, bool array) noexcept
{
    try {
        return NewBlock(size, array);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

namespace KySurfaceHeap {

Source CurrentSource()
{
    return g_source.load(std::memory_order_acquire);
}

uint64_t ReserveBytesUsed()
{
    const std::size_t used = g_reserveUsed.load(std::memory_order_relaxed);
    return used < kReserveBytes ? used : kReserveBytes;
}

}  // namespace KySurfaceHeap

void* operator new(std::size_t size)
{
    return NewBlock(size, false);
}

void* operator new[](std::size_t size)
{
    return NewBlock(size, true);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return NewBlockOrNull(size, false);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return NewBlockOrNull(size, true);
}

void operator delete(void* block) noexcept
{
    Release(block, false);
}

void operator delete[](void* block) noexcept
{
    Release(block, true);
}

void operator delete(void* block, std::size_t) noexcept
{
    Release(block, false);
}

void operator delete[](void* block, std::size_t) noexcept
{
    Release(block, true);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block, false);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block, true);
}
