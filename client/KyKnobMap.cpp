#include "client/KyKnobMap.h"

#include "client/KyClientText.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyReportedWrappers.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyKnobMap::~KyKnobMap()
{
    if (handle != nullptr) {
        if (owned) {
            int32_t status = kRazevBindNoResult;
            if (const auto bound = RazevExportBind::KyKnobMapDestructor(&status))
                bound(handle);
        } else {
            KyWrapperRegistry::Forget(handle, static_cast<void*>(this));
        }
    }
    handle = nullptr;
}

int32_t KyKnobMap::SetClientWrapper(void* object, void* wrapper)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapSetClientWrapper(&status);
    if (bound != nullptr && object != nullptr)
        bound(object, wrapper);
    return 0;
}

tERR KyKnobMap::CreateEntry(int32_t position, KyRefPtr<KyKnobMapEntry>& entry)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapCreateEntry(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* wrapper = nullptr;
    void* object = nullptr;
    const tERR result = bound(Handle(), position, &wrapper, &object);
    KyAssignReported<KyKnobMapEntry>(wrapper, object, entry, WrapKnobMapEntryHandleRef);
    return result;
}

tERR KyKnobMap::GetEntry(int32_t position, KyRefPtr<KyKnobMapEntry>& entry, bool create)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapGetEntry(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* wrapper = nullptr;
    void* object = nullptr;
    const tERR result = bound(Handle(), position, &wrapper, &object, create);
    KyAssignReported<KyKnobMapEntry>(wrapper, object, entry, WrapKnobMapEntryHandleRef);
    return result;
}

tERR KyKnobMap::DestroyEntryPtr(KyRefPtr<KyKnobMapEntry> entry)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapDestroyEntryPtr(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr || !entry)
        return kRazevWrapperNoObject;
    return bound(Handle(), entry->Handle());
}

tERR KyKnobMap::GetEntries(std::vector<KyRefPtr<KyKnobMapEntry>>& entries)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapGetEntries(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult wrappers;
    KyListResult objects;
    const tERR result = bound(Handle(), wrappers.record(), objects.record());
    if (result == 0)
        KyFillReportedList<KyKnobMapEntry>(wrappers, objects, entries, WrapKnobMapEntryHandleRef);
    return result;
}
