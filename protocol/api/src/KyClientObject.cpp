#include "protocol/api/KyClientObject.h"

#include <new>

#include "platform/LibraryHeap.h"
#include "protocol/api/KyClientObjectRegistry.h"

KyClientObject::KyClientObject()
{
    KyClientObjectRegistry::Add(this);
}

// Objects that are not deleted (destroyed in place) leave the registry here.
KyClientObject::~KyClientObject()
{
    KyClientObjectRegistry::Remove(this);
}

void* KyClientObject::operator new(std::size_t size)
{
    void* block = KyLibraryHeapAllocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void KyClientObject::operator delete(KyClientObject* object, std::destroying_delete_t) noexcept
{
    if (!KyClientObjectRegistry::Remove(object))
        return;
    void* const block = dynamic_cast<void*>(object);
    object->~KyClientObject();
    KyLibraryHeapFree(block);
}

void KyClientObject::operator delete(void* block) noexcept
{
    KyLibraryHeapFree(block);
}
