#include "protocol/api/KyKnobMapCalls.h"

#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyApiPointerList.h"
#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"

namespace {

template <typename T>
int32_t Lists(const std::vector<T*>& objects, KyStringBuffer* wrappers, KyStringBuffer* handles)
{
    std::vector<void*> wrapperList, objectList;
    for (T* object : objects) {
        wrapperList.push_back(object->GetClientWrapper());
        objectList.push_back(KyApiHandle(object));
    }
    return KyKnobMapWriteObjectLists(wrappers, handles, wrapperList, objectList);
}

template <typename T>
void HandOut(T* object, void*& wrapper, void*& handle)
{
    wrapper = object != nullptr ? object->GetClientWrapper() : nullptr;
    handle = KyApiHandle(object);
}

}  // namespace

int32_t KyKnobMapWriteObjectLists(KyStringBuffer* wrappers, KyStringBuffer* objects,
                                  const std::vector<void*>& wrapperList, const std::vector<void*>& objectList)
{
    if (wrappers == nullptr || objects == nullptr)
        return kKyKnobMapListMissing;
    if (!KyApiWritePointers(wrappers, wrapperList))
        return kKyKnobMapListNoMemory;
    if (!KyApiWritePointers(objects, objectList)) {
        KyApiWritePointers(wrappers, {});
        return kKyKnobMapListNoMemory;
    }
    return 0;
}

int32_t KyKnobMapSetCreateKnobMapFor(KyKnobMapSetLegacy& set, int32_t formFactor, void*& wrapper, void*& map)
{
    KyKnobMapLegacy* made = nullptr;
    const int32_t status = set.CreateKnobMap(formFactor, made);
    HandOut(made, wrapper, map);
    return status;
}

int32_t KyKnobMapSetKnobMapsInto(KyKnobMapSetLegacy& set, KyStringBuffer* wrappers, KyStringBuffer* maps)
{
    std::vector<KyKnobMapLegacy*> list;
    const int32_t status = set.GetKnobMaps(list);
    const int32_t written = Lists(list, wrappers, maps);
    return written != 0 ? written : status;
}

int32_t KyKnobMapCreateEntryFor(KyKnobMapLegacy& map, int32_t position, void*& wrapper, void*& entry)
{
    KyKnobMapEntryLegacy* made = nullptr;
    const int32_t status = map.CreateEntry(position, made);
    HandOut(made, wrapper, entry);
    return status;
}

int32_t KyKnobMapGetEntryFor(KyKnobMapLegacy& map, int32_t position, void*& wrapper, void*& entry, bool create)
{
    KyKnobMapEntryLegacy* found = nullptr;
    const int32_t status = map.GetEntry(position, found, create);
    HandOut(found, wrapper, entry);
    return status;
}

int32_t KyKnobMapEntriesInto(KyKnobMapLegacy& map, KyStringBuffer* wrappers, KyStringBuffer* entries)
{
    std::vector<KyKnobMapEntryLegacy*> list;
    const int32_t status = map.GetEntries(list);
    const int32_t written = Lists(list, wrappers, entries);
    return written != 0 ? written : status;
}
