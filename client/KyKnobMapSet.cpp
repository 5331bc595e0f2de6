#include "client/KyKnobMapSet.h"

#include "client/KyClientText.h"
#include "client/KyKnobMap.h"
#include "client/KyReportedWrappers.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyKnobMapSet::~KyKnobMapSet()
{
    if (handle != nullptr) {
        if (owned) {
            int32_t status = kRazevBindNoResult;
            if (const auto bound = RazevExportBind::KyKnobMapSetDestructor(&status))
                bound(handle);
        } else {
            KyWrapperRegistry::Forget(handle, static_cast<void*>(this));
        }
    }
    handle = nullptr;
}

int32_t KyKnobMapSet::SetClientWrapper(void* object, void* wrapper)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapSetSetClientWrapper(&status);
    if (bound != nullptr && object != nullptr)
        bound(object, wrapper);
    return 0;
}

tERR KyKnobMapSet::CreateKnobMap(uint32_t formFactor, KyRefPtr<KyKnobMap>& map)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapSetCreateKnobMap(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* wrapper = nullptr;
    void* object = nullptr;
    const tERR result = bound(Handle(), static_cast<int32_t>(formFactor), &wrapper, &object);
    KyAssignReported<KyKnobMap>(wrapper, object, map, WrapKnobMapHandleRef);
    return result;
}

tERR KyKnobMapSet::DestroyKnobMapPtr(KyRefPtr<KyKnobMap> map)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapSetDestroyKnobMapPtr(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr || !map)
        return kRazevWrapperNoObject;
    return bound(Handle(), map->Handle());
}

tERR KyKnobMapSet::GetKnobMaps(std::vector<KyRefPtr<KyKnobMap>>& maps)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyKnobMapSetGetKnobMaps(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult wrappers;
    KyListResult objects;
    const tERR result = bound(Handle(), wrappers.record(), objects.record());
    if (result == 0)
        KyFillReportedList<KyKnobMap>(wrappers, objects, maps, WrapKnobMapHandleRef);
    return result;
}
