// The allocator methods that bind a second name of their export's row (the
// generated RazevNew, RazevDelete and RazevMallocStats bind the first): each
// goes through the name's generated caller, which answers null or nothing
// when the name cannot be bound.
#include "client/RazevExports.h"
#include "client/RazevManager.h"

void* RazevMemoryAllocator::RazevNewArray(size_t size)
{
    return RazevExports::RazevMemoryAllocatorRazevNewArray(size);
}

void RazevMemoryAllocator::RazevDeleteArray(void* block)
{
    RazevExports::RazevMemoryAllocatorRazevDeleteArray(block);
}

void* RazevMemoryAllocator::RazevDebugNew(size_t size, const char* where, int32_t line)
{
    return RazevExports::RazevMemoryAllocatorRazevDebugNew(size, where, line);
}

void* RazevMemoryAllocator::RazevDebugNewArray(size_t size, const char* where, int32_t line)
{
    return RazevExports::RazevMemoryAllocatorRazevDebugNewArray(size, where, line);
}

void RazevMemoryAllocator::RazevDebugDelete(void* block, const char* where, int32_t line)
{
    RazevExports::RazevMemoryAllocatorRazevDebugDelete(block, where, line);
}

void RazevMemoryAllocator::RazevDebugDeleteArray(void* block, const char* where, int32_t line)
{
    RazevExports::RazevMemoryAllocatorRazevDebugDeleteArray(block, where, line);
}

RazevMallocStatistics RazevMemoryAllocator::RazevMallocInfo()
{
    RazevMallocStatistics statistics{};
    RazevExports::RazevMemoryAllocatorRazevMallocInfo(&statistics);
    return statistics;
}
