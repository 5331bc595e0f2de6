// The factories that make a wrapper for a library object the library
// reports without one: the wrapper adopts the object (owns it not) and is
// registered with the library as its client wrapper, so every later report
// of the object carries the same wrapper. One wrapper is made per object
// even when two threads meet the same object at once (KyWrapperRegistry).
#pragma once

#include <cstdint>

#include "client/KyRefPtr.h"

class KyPrimitiveControl;
class KyBrowser;
class KyKnobMapSet;
class KyKnobMap;
class KyKnobMapEntry;
class KyRelationshipManager;
class KyGroup;

// By primitive type code (tPRM) and by browser type code: 0 or 10.
int32_t WrapPrimitiveHandle(int32_t code, void* object, KyPrimitiveControl*& out);
int32_t WrapBrowserHandle(int32_t code, void* object, KyBrowser*& out);

// One class each: 0.
int32_t WrapKnobMapSetHandle(void* object, KyKnobMapSet*& out);
int32_t WrapKnobMapHandle(void* object, KyKnobMap*& out);
int32_t WrapKnobMapEntryHandle(void* object, KyKnobMapEntry*& out);
int32_t WrapRelationshipManagerHandle(void* object, KyRelationshipManager*& out);
int32_t WrapGroupHandle(void* object, KyGroup*& out);

// As above, the wrapper assigned to the caller's pointer (the new one
// retained, the one it held released): 0.
int32_t WrapKnobMapSetHandleRef(void* object, KyRefPtr<KyKnobMapSet>& out);
int32_t WrapKnobMapHandleRef(void* object, KyRefPtr<KyKnobMap>& out);
int32_t WrapKnobMapEntryHandleRef(void* object, KyRefPtr<KyKnobMapEntry>& out);
int32_t WrapGroupHandleRef(void* object, KyRefPtr<KyGroup>& out);
