#include "client/KyKnobMapSet.h"

#include "client/KyBoundCall.h"
#include "client/KyClientText.h"
#include "client/KyKnobMap.h"
#include "client/KyReportedWrappers.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyKnobMapSet::~KyKnobMapSet()
{
    KyReleaseReported(RazevExportBind::KyKnobMapSetDestructor, handle, owned, static_cast<void*>(this));
}

int32_t KyKnobMapSet::SetClientWrapper(void* object, void* wrapper)
{
    return KySetReportedClientWrapper(RazevExportBind::KyKnobMapSetSetClientWrapper, object, wrapper);
}

tERR KyKnobMapSet::CreateKnobMap(uint32_t formFactor, KyRefPtr<KyKnobMap>& map)
{
    return KyReportedCall<KyKnobMap>(RazevExportBind::KyKnobMapSetCreateKnobMap, Handle(), map, WrapKnobMapHandleRef,
                                     static_cast<int32_t>(formFactor));
}

tERR KyKnobMapSet::DestroyKnobMapPtr(KyRefPtr<KyKnobMap> map)
{
    return KyCallWithOther(RazevExportBind::KyKnobMapSetDestroyKnobMapPtr, Handle(), map);
}

tERR KyKnobMapSet::GetKnobMaps(std::vector<KyRefPtr<KyKnobMap>>& maps)
{
    return KyReportedListCall<KyKnobMap>(RazevExportBind::KyKnobMapSetGetKnobMaps, Handle(), maps,
                                         WrapKnobMapHandleRef);
}
