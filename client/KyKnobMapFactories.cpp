// The factories of knob-map set, knob-map and entry wrappers.
#include "client/KyKnobMap.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyKnobMapSet.h"
#include "client/KyReportedWrappers.h"
#include "client/KyWrapperFactories.h"

namespace {

void RegisterSet(void* object, void* wrapper)
{
    KyKnobMapSet::SetClientWrapper(object, wrapper);
}

void RegisterMap(void* object, void* wrapper)
{
    KyKnobMap::SetClientWrapper(object, wrapper);
}

void RegisterEntry(void* object, void* wrapper)
{
    KyKnobMapEntry::SetClientWrapper(object, wrapper);
}

}  // namespace

int32_t WrapKnobMapSetHandle(void* object, KyKnobMapSet*& out)
{
    out = KyFindOrMakeWrapper<KyKnobMapSet>(object, RegisterSet);
    return 0;
}

int32_t WrapKnobMapHandle(void* object, KyKnobMap*& out)
{
    out = KyFindOrMakeWrapper<KyKnobMap>(object, RegisterMap);
    return 0;
}

int32_t WrapKnobMapEntryHandle(void* object, KyKnobMapEntry*& out)
{
    out = KyFindOrMakeWrapper<KyKnobMapEntry>(object, RegisterEntry);
    return 0;
}

int32_t WrapKnobMapSetHandleRef(void* object, KyRefPtr<KyKnobMapSet>& out)
{
    out = KyFindOrMakeWrapper<KyKnobMapSet>(object, RegisterSet);
    return 0;
}

int32_t WrapKnobMapHandleRef(void* object, KyRefPtr<KyKnobMap>& out)
{
    out = KyFindOrMakeWrapper<KyKnobMap>(object, RegisterMap);
    return 0;
}

int32_t WrapKnobMapEntryHandleRef(void* object, KyRefPtr<KyKnobMapEntry>& out)
{
    out = KyFindOrMakeWrapper<KyKnobMapEntry>(object, RegisterEntry);
    return 0;
}
