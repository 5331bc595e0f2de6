/*
 * Keeps library objects on the library heap and in a registry from construction on, so that delete
 * acts only on an object the registry still lists.
 */
#include "protocol/api/KyLegacyObject.h"

#include <new>

#include "platform/LibraryHeap.h"
#include "protocol/api/KyLegacyRegistry.h"

KyLegacyObject::KyLegacyObject()
{
    KyLegacyRegistry::Add(this);
}

// Objects that are not deleted (destroyed in place) leave the registry here.
KyLegacyObject::~KyLegacyObject()
{
    KyLegacyRegistry::Remove(this);
}

void* KyLegacyObject::operator new(std::size_t size)
{
    void* block = KyLibraryHeapAllocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void KyLegacyObject::operator delete(KyLegacyObject* object, std::destroying_delete_t) noexcept
{
    if (!KyLegacyRegistry::Remove(object))
        return;
    // Taken before the destructor runs, because the cast needs the live object to find the start
    // of the whole block.
    void* const block = dynamic_cast<void*>(object);
    object->~KyLegacyObject();
    KyLibraryHeapFree(block);
}

void KyLegacyObject::operator delete(void* block) noexcept
{
    KyLibraryHeapFree(block);
}
