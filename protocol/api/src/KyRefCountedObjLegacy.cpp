#include "protocol/api/KyRefCountedObjLegacy.h"

#include "protocol/api/KyApiCall.h"

KyRefCountedObjLegacy::KyRefCountedObjLegacy(bool counted) : counted_(counted)
{
    KyApiCall log(KyApiTags::kApi, "%s this = %x", "__cdecl KyRefCountedObjLegacy::KyRefCountedObjLegacy(bool)",
                  static_cast<const void*>(this));
}

KyRefCountedObjLegacy::~KyRefCountedObjLegacy()
{
    KyApiCall log(KyApiTags::kApi, "%s this = %x", "__cdecl KyRefCountedObjLegacy::~KyRefCountedObjLegacy(void)",
                  static_cast<const void*>(this));
}

int32_t KyRefCountedObjLegacy::retain()
{
    KyApiCall log(KyApiTags::kReferenceCount, "%s this = %x", "enum tERR __cdecl KyRefCountedObjLegacy::retain(void)",
                  static_cast<const void*>(this));
    if (counted_)
        count_.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

int32_t KyRefCountedObjLegacy::release(bool markReleased)
{
    KyApiCall log(KyApiTags::kReferenceCount, "%s this = %x", "enum tERR __cdecl KyRefCountedObjLegacy::release(bool)",
                  static_cast<const void*>(this));
    if (!counted_)
        return 0;
    if (markReleased)
        MarkReleased();
    // acq_rel: the deleting thread sees every write made before the other
    // threads' releases.
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
    return 0;
}

void KyRefCountedObjLegacy::MarkReleased()
{
    KyApiCall log(KyApiTags::kReferenceCount, "%s this = %x", "void __cdecl KyRefCountedObjLegacy::MarkReleased(void)",
                  static_cast<const void*>(this));
    if (counted_)
        released_.store(true, std::memory_order_release);
}
