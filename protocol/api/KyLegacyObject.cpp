#include "protocol/api/KyLegacyObject.h"

#include <new>

#include "platform/LibraryHeap.h"

KyLegacyObject::~KyLegacyObject() = default;

void* KyLegacyObject::operator new(std::size_t size)
{
    void* block = KyLibraryHeapAllocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void KyLegacyObject::operator delete(void* block) noexcept
{
    KyLibraryHeapFree(block);
}
