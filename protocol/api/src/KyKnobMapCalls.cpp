/*
 * Carries knob-map calls across to a client that expects a wrapper and an object for each result.
 * Single results go through KyKnobMapHandOut, lists through KyKnobMapListObjects, and both run
 * whatever status the call gave.
 */
#include "protocol/api/KyKnobMapCalls.h"

#include "KyApiPointerList.h"
#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/core/KyStatus.h"

int32_t KyKnobMapWriteObjectLists(KyStringBuffer* wrappers, KyStringBuffer* objects,
                                  const std::vector<void*>& wrapperList, const std::vector<void*>& objectList)
{
    // Both buffers are tested before either is written, so a missing one leaves the other
    // untouched.
    if (wrappers == nullptr || objects == nullptr)
        return KyStatus::kArgumentMissing;
    if (!KyApiWritePointers(wrappers, wrapperList))
        return KyStatus::kRemoteFailed;
    if (!KyApiWritePointers(objects, objectList)) {
        // The wrappers were already written; they are emptied again so that the client is not left
        // with wrappers that have no matching objects.
        KyApiWritePointers(wrappers, {});
        return KyStatus::kRemoteFailed;
    }
    return 0;
}

int32_t KyKnobMapSetCreateKnobMapFor(KyKnobMapSetLegacy& set, int32_t formFactor, void*& wrapper, void*& map)
{
    KyKnobMapLegacy* made = nullptr;
    const int32_t status = set.CreateKnobMap(formFactor, made);
    KyKnobMapHandOut(made, wrapper, map);
    return status;
}

int32_t KyKnobMapSetKnobMapsInto(KyKnobMapSetLegacy& set, KyStringBuffer* wrappers, KyStringBuffer* maps)
{
    std::vector<KyKnobMapLegacy*> list;
    const int32_t status = set.GetKnobMaps(list);
    return KyKnobMapListObjects(status, list, wrappers, maps);
}

int32_t KyKnobMapCreateEntryFor(KyKnobMapLegacy& map, int32_t position, void*& wrapper, void*& entry)
{
    KyKnobMapEntryLegacy* made = nullptr;
    const int32_t status = map.CreateEntry(position, made);
    // Not skipped on a nonzero status: creating position 5 twice gives kAlreadyExists the second
    // time, together with the existing entry in made.
    KyKnobMapHandOut(made, wrapper, entry);
    return status;
}

int32_t KyKnobMapGetEntryFor(KyKnobMapLegacy& map, int32_t position, void*& wrapper, void*& entry, bool create)
{
    KyKnobMapEntryLegacy* found = nullptr;
    const int32_t status = map.GetEntry(position, found, create);
    KyKnobMapHandOut(found, wrapper, entry);
    return status;
}

int32_t KyKnobMapEntriesInto(KyKnobMapLegacy& map, KyStringBuffer* wrappers, KyStringBuffer* entries)
{
    std::vector<KyKnobMapEntryLegacy*> list;
    const int32_t status = map.GetEntries(list);
    return KyKnobMapListObjects(status, list, wrappers, entries);
}
