// KyApiHandle: how a library object crosses the boundary. A client holds an
// object as an opaque void* that points at its KyLegacyObject base; the
// exports turn it back into the class they call. The client passes only
// handles the library gave it, so the cast is not checked.
#pragma once

#include "protocol/api/KyLegacyObject.h"

// The object behind a handle (null for null).
template <class T>
T* KyApiObject(void* handle)
{
    return static_cast<T*>(static_cast<KyLegacyObject*>(handle));
}

// The handle of an object (null for null).
template <class T>
void* KyApiHandle(const T* object)
{
    return const_cast<KyLegacyObject*>(static_cast<const KyLegacyObject*>(object));
}
