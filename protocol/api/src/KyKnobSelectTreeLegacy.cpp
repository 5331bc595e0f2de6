#include "protocol/api/KyKnobSelectTreeLegacy.h"

#include <new>

KyKnobSelectTreeLegacy* KyKnobSelectTreeLegacy::Create(void* clientWrapper) noexcept
{
    try {
        return new KyKnobSelectTreeLegacy(clientWrapper);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
