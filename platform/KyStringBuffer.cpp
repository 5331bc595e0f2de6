#include "platform/KyStringBuffer.h"

#include <cstdlib>
#include <cstring>

#include "platform/KyStringBuilders.h"

namespace {

KyStringBufferHeader& Live(KyStringBuffer* buffer)
{
    return *buffer->owner;
}

const KyStringBufferHeader& Live(const KyStringBuffer* buffer)
{
    return *buffer->owner;
}

void SetFunctions(KyStringBufferHeader& header, KyBufferAllocate allocate, KyBufferReallocate reallocate,
                  KyBufferFree free)
{
    header.tag = kKyStringBufferTag;
    header.allocate = allocate;
    header.reallocate = reallocate;
    header.free = free;
}

}  // namespace

void* KyBufferModuleAllocate(uint64_t size)
{
    return std::malloc(size);
}

void* KyBufferModuleReallocate(void* block, uint64_t size)
{
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void KyBufferModuleFree(void* block)
{
    std::free(block);
}

void KyStringBufferInit(KyStringBuffer* buffer)
{
    buffer->header = {};
    SetFunctions(buffer->header, &KyBufferModuleAllocate, &KyBufferModuleReallocate, &KyBufferModuleFree);
    buffer->owner = &buffer->header;
}

bool KyStringBufferInitWithAllocator(KyStringBuffer* buffer, uint64_t n, const void* source, int32_t placement,
                                     KyBufferAllocate allocate, KyBufferReallocate reallocate, KyBufferFree free)
{
    buffer->header = {};
    buffer->owner = &buffer->header;
    if (placement == kKyBufferHeapHeader) {
        auto* heapHeader = static_cast<KyStringBufferHeader*>(allocate(kKyStringBufferHeaderSize));
        if (heapHeader == nullptr) {
            SetFunctions(buffer->header, allocate, reallocate, free);
            return false;
        }
        std::memset(static_cast<void*>(heapHeader), 0, kKyStringBufferHeaderSize);
        buffer->owner = heapHeader;
    }
    SetFunctions(Live(buffer), allocate, reallocate, free);
    return KyStringBufferAssignBytes(buffer, n, source);
}

void KyStringBufferAttach(KyStringBuffer* buffer, KyStringBufferHeader* other, int32_t mode)
{
    if (mode == kKyBufferShare && other != nullptr) {
        buffer->owner = other;
    } else if (mode == kKyBufferAdopt && other != nullptr) {
        buffer->header = *other;
        buffer->owner = &buffer->header;
        buffer->header.free(other);
    } else {
        KyStringBufferInit(buffer);
    }
}

void KyStringBufferShare(KyStringBuffer* buffer, KyStringBufferHeader* other, bool adopt)
{
    KyStringBufferAttach(buffer, other, adopt ? kKyBufferAdopt : kKyBufferShare);
}

bool KyStringBufferCopyConstruct(KyStringBuffer* buffer, const KyStringBuffer* other)
{
    const KyStringBufferHeader& source = Live(other);
    buffer->header = source;
    buffer->owner = &buffer->header;
    if (source.data == nullptr)
        return true;
    buffer->header.data = source.allocate(source.size);
    if (buffer->header.data == nullptr) {
        buffer->header.size = 0;
        return false;
    }
    std::memcpy(buffer->header.data, source.data, source.size);
    return true;
}

bool KyStringBufferCopyFrom(KyStringBuffer* buffer, const KyStringBuffer* other)
{
    if (buffer == other)
        return true;
    KyStringBufferRelease(buffer);
    return KyStringBufferCopyConstruct(buffer, other);
}

bool KyStringBufferReserve(KyStringBuffer* buffer, uint64_t n)
{
    KyStringBufferHeader& h = Live(buffer);
    if (h.data != nullptr) {
        void* block = h.reallocate(h.data, n);
        if (block == nullptr && n > 0)
            return false;
        h.data = block;
        h.size = n;
    } else if (n > 0) {
        void* block = h.allocate(n);
        if (block == nullptr)
            return false;
        h.data = block;
        h.size = n;
    }
    return true;
}

bool KyStringBufferAssignBytes(KyStringBuffer* buffer, uint64_t n, const void* source)
{
    if (!KyStringBufferReserve(buffer, n))
        return false;
    Live(buffer).size = n;
    if (n > 0 && source != nullptr)
        std::memcpy(Live(buffer).data, source, n);
    return true;
}

void KyStringBufferRelease(KyStringBuffer* buffer)
{
    if (buffer->owner != &buffer->header || buffer->header.data == nullptr)
        return;
    buffer->header.free(buffer->header.data);
    buffer->header.data = nullptr;
    buffer->header.size = 0;
}

const char16_t* KyStringBufferText(const KyStringBuffer* buffer)
{
    static const char16_t kEmpty[1] = {0};
    const void* data = Live(buffer).data;
    return data != nullptr ? static_cast<const char16_t*>(data) : kEmpty;
}

tString KyStringBufferWString(const KyStringBuffer* buffer)
{
    const KyStringBufferHeader& h = Live(buffer);
    if (h.data == nullptr)
        return {};
    const auto* units = static_cast<const char16_t*>(h.data);
    const size_t count = h.size / sizeof(char16_t);
    size_t length = 0;
    while (length < count && units[length] != 0)
        ++length;
    return tString(units, length);
}

bool KyStringFromWString(KyStringBuffer* buffer, const tString& text)
{
    const uint64_t bytes = 2 * (uint64_t{text.size()} + 1);
    if (!KyStringBufferReserve(buffer, bytes))
        return false;
    KyStringBufferHeader& h = Live(buffer);
    h.size = bytes;
    auto* units = static_cast<char16_t*>(h.data);
    std::memcpy(units, text.data(), 2 * text.size());
    units[text.size()] = 0;
    return true;
}

bool KyStringFromWStringAlloc(KyStringBuffer* buffer, const tString& text, bool heapHeader)
{
    if (!KyStringBufferInitWithAllocator(buffer, 0, nullptr, heapHeader ? kKyBufferHeapHeader : 0,
                                         &KyBufferModuleAllocate, &KyBufferModuleReallocate, &KyBufferModuleFree))
        return false;
    if (KyStringFromWString(buffer, text))
        return true;
    KyStringBufferRelease(buffer);
    return false;
}

std::string KyStringBufferToNarrow(const KyStringBuffer* buffer)
{
    return KyNarrowFromWString(KyStringBufferWString(buffer));
}
