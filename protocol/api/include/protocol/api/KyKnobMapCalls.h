// The knob-map exports whose work is more than one call: the objects handed
// out with their client wrappers, and the lists written into the client's
// arrays, for KyKnobMapSetLegacy and KyKnobMapLegacy.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyApiHandle.h"

class KyKnobMapLegacy;
class KyKnobMapSetLegacy;
class KyClientObject;

// The set's CreateKnobMap; wrapper and map receive the map's client wrapper
// and handle, null when none is handed out.
int32_t KyKnobMapSetCreateKnobMapFor(KyKnobMapSetLegacy& set, int32_t formFactor, void*& wrapper, void*& map);
// The maps as two parallel lists; the set's status. 6 for a null array, 28
// when an array cannot be written; both arrays then stay as they were.
int32_t KyKnobMapSetKnobMapsInto(KyKnobMapSetLegacy& set, KyStringBuffer* wrappers, KyStringBuffer* maps);

// The map's CreateEntry and GetEntry with the entry's client wrapper and
// handle (null when none is handed out).
int32_t KyKnobMapCreateEntryFor(KyKnobMapLegacy& map, int32_t position, void*& wrapper, void*& entry);
int32_t KyKnobMapGetEntryFor(KyKnobMapLegacy& map, int32_t position, void*& wrapper, void*& entry, bool create);
// The entries in position order as two parallel lists; as above.
int32_t KyKnobMapEntriesInto(KyKnobMapLegacy& map, KyStringBuffer* wrappers, KyStringBuffer* entries);

// Writes client wrappers and object handles into two arrays, all or
// nothing: 0, 6 for a null array, 28 when an array cannot be written.
int32_t KyKnobMapWriteObjectLists(KyStringBuffer* wrappers, KyStringBuffer* objects,
                                  const std::vector<void*>& wrapperList, const std::vector<void*>& objectList);

// The objects a getter answered with status, written as two lists: a
// failure to write them wins over the getter's status.
template <typename T>
int32_t KyKnobMapListObjects(int32_t status, const std::vector<T*>& objects, KyStringBuffer* wrappers,
                             KyStringBuffer* handles)
{
    std::vector<void*> wrapperList, objectList;
    for (T* object : objects) {
        wrapperList.push_back(object->GetClientWrapper());
        objectList.push_back(KyApiHandle(object));
    }
    const int32_t written = KyKnobMapWriteObjectLists(wrappers, handles, wrapperList, objectList);
    return written != 0 ? written : status;
}

// An object handed out: its client wrapper and handle, both null for none.
template <typename T>
void KyKnobMapHandOut(T* object, void*& wrapper, void*& handle)
{
    wrapper = object != nullptr ? object->GetClientWrapper() : nullptr;
    handle = KyApiHandle(object);
}
