// KyApiHandle: how a library object crosses the boundary. A client holds an
// object as an opaque void* that points at its KyClientObject base; the
// exports turn it back into the class they call only after the registry of
// live objects (KyClientObjectRegistry) has found a live object of that class
// there, so a null, never valid, destroyed or wrong-kind handle is refused
// without its memory being touched.
#pragma once

#include <cstdint>
#include <type_traits>

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyClientObject.h"
#include "protocol/api/KyClientObjectRegistry.h"

// The registry's test of the kind T (any live object for KyClientObject).
template <class T>
KyClientObjectRegistry::KindTest KyApiKind()
{
    if constexpr (std::is_same_v<T, KyClientObject>) {
        return {0, nullptr};
    } else {
        static const uint64_t bit = KyClientObjectRegistry::NewKindBit();
        return {bit, [](KyClientObject* object) { return dynamic_cast<T*>(object) != nullptr; }};
    }
}

// The object of kind T a handle names, held against a destroy by another
// thread while the reference lives; empty when the handle names none.
template <class T>
class KyApiRef {
public:
    explicit KyApiRef(const void* handle)
    {
        if (KyClientObjectRegistry::Take(handle, KyApiKind<T>(), lease_))
            object_ = static_cast<T*>(lease_.Get());
    }
    KyApiRef(const KyApiRef&) = delete;
    KyApiRef& operator=(const KyApiRef&) = delete;

    explicit operator bool() const { return object_ != nullptr; }
    T* get() const { return object_; }
    T& operator*() const { return *object_; }

private:
    KyClientObjectRegistry::Lease lease_;
    T* object_ = nullptr;
};

// The live object of kind T behind a handle, or null (for null, unknown,
// destroyed or wrong-kind handles). Not held: for the handles inside lists
// and the other objects a call names beside its own.
template <class T>
T* KyApiObject(void* handle)
{
    return KyClientObjectRegistry::IsLive(handle, KyApiKind<T>())
               ? static_cast<T*>(static_cast<KyClientObject*>(handle))
               : nullptr;
}

// The handle of an object (null for null).
template <class T>
void* KyApiHandle(const T* object)
{
    return const_cast<KyClientObject*>(static_cast<const KyClientObject*>(object));
}

// The body of a destructor export: deletes the live object of kind T the
// handle names; anything else (null, never valid, destroyed, another kind)
// is left alone. A destroy racing another waits for it and does nothing.
template <class T>
void KyApiDestroy(void* handle, const char* name) noexcept
{
    try {
        const KyApiRef<T> object(handle);
        if (object)
            delete object.get();
    } catch (...) {
        KyApiCaught(name);
    }
}
