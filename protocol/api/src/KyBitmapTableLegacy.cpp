#include "protocol/api/KyBitmapTableLegacy.h"

#include <new>

KyBitmapTableLegacy* KyBitmapTableLegacy::Create(void* clientWrapper) noexcept
{
    try {
        return new KyBitmapTableLegacy(clientWrapper);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
