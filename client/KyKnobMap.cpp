#include "client/KyKnobMap.h"

#include "client/KyBoundCall.h"
#include "client/KyClientText.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyReportedWrappers.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyKnobMap::~KyKnobMap()
{
    KyReleaseReported(RazevExportBind::KyKnobMapDestructor, handle, owned, static_cast<void*>(this));
}

int32_t KyKnobMap::SetClientWrapper(void* object, void* wrapper)
{
    return KySetReportedClientWrapper(RazevExportBind::KyKnobMapSetClientWrapper, object, wrapper);
}

tERR KyKnobMap::CreateEntry(int32_t position, KyRefPtr<KyKnobMapEntry>& entry)
{
    return KyReportedCall<KyKnobMapEntry>(RazevExportBind::KyKnobMapCreateEntry, Handle(), entry,
                                          WrapKnobMapEntryHandleRef, position);
}

tERR KyKnobMap::GetEntry(int32_t position, KyRefPtr<KyKnobMapEntry>& entry, bool create)
{
    return KyBoundCall(RazevExportBind::KyKnobMapGetEntry, Handle(), [&](auto bound) {
        void* wrapper = nullptr;
        void* object = nullptr;
        const tERR result = bound(Handle(), position, &wrapper, &object, create);
        KyAssignReported<KyKnobMapEntry>(wrapper, object, entry, WrapKnobMapEntryHandleRef);
        return result;
    });
}

tERR KyKnobMap::DestroyEntryPtr(KyRefPtr<KyKnobMapEntry> entry)
{
    return KyCallWithOther(RazevExportBind::KyKnobMapDestroyEntryPtr, Handle(), entry);
}

tERR KyKnobMap::GetEntries(std::vector<KyRefPtr<KyKnobMapEntry>>& entries)
{
    return KyReportedListCall<KyKnobMapEntry>(RazevExportBind::KyKnobMapGetEntries, Handle(), entries,
                                              WrapKnobMapEntryHandleRef);
}
