#include "protocol/api/KyLayoutHint.h"

#include <new>

#include "platform/LibraryHeap.h"

namespace {

struct Block {
    void* value;
};

}  // namespace

void* KyLayoutHint::Create(void* value) noexcept
{
    void* storage = KyLibraryHeapAllocate(sizeof(Block));
    if (storage == nullptr)
        return nullptr;
    return ::new (storage) Block{value};
}

void KyLayoutHint::Free(void* hint) noexcept
{
    KyLibraryHeapFree(hint);
}

void* KyLayoutHint::ValueOf(const void* hint) noexcept
{
    return static_cast<const Block*>(hint)->value;
}
