// The bodies that every control kind shares, written once over the binder
// of the kind's own export (RazevExportBind::KyControl<Kind>...): each kind
// binds its own export names, and their caches are the ones every other
// caller of those names uses. Included by the control sources only.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyBoundCall.h"
#include "client/KyClientText.h"
#include "client/KyControl.h"
#include "client/KyLibraryObject.h"
#include "client/RazevExportBinding.h"

class KyPrimitiveControl;

namespace KyControlBodies {

// The primitive a library report stands for: the client wrapper the library
// holds for it, else (when there is a library primitive) the one the
// primitive factory finds or makes for it; null for an unknown type code.
KyPrimitiveControl* PrimitiveOf(void* wrapper, void* object, int32_t code);

// The caller's list rebuilt from the three parallel arrays of a contained
// primitives report: one element per wrapper entry, made as PrimitiveOf does.
void BuildPrimitiveList(const KyListResult& wrappers, const KyListResult& objects, const KyListResult& codes,
                        std::vector<KyPrimitiveControl*>& primitives);

// A new library control that holds `clientAddress` as its client wrapper;
// null when the constructor export cannot be bound or the library made none.
template <class Binder>
void* Construct(Binder bind, void* clientAddress)
{
    int32_t status = kRazevBindNoResult;
    const auto construct = bind(&status);
    return construct != nullptr ? construct(clientAddress) : nullptr;
}

// Destroys the library control when there is one (KyLibraryObject.h).
template <class Binder>
void Destroy(Binder bind, void*& handle)
{
    KyDestroyLibraryObject(bind, handle);
}

// The kind's type through a local copied out after the call.
template <class Binder>
tERR Type(Binder bind, void* handle, int32_t& type)
{
    return KyBoundCall(bind, handle, [&](auto get) {
        int32_t local = 0;
        const tERR result = get(handle, &local);
        type = local;
        return result;
    });
}

// One primitive by id (or by member and id on an array): the export's
// status; `primitive` is set whatever that status is, and left alone only
// when the export cannot be bound or the wrapper holds no control.
template <class Binder, class... Ids>
tERR Primitive(Binder bind, void* handle, KyPrimitiveControl*& primitive, Ids... ids)
{
    return KyBoundCall(bind, handle, [&](auto get) {
        void* wrapper = nullptr;
        void* object = nullptr;
        int32_t code = 0;
        const tERR result = get(handle, ids..., &wrapper, &object, &code);
        primitive = PrimitiveOf(wrapper, object, code);
        return result;
    });
}

// Every primitive of the control; the list is rebuilt only on status 0.
template <class Binder>
tERR ContainedPrimitives(Binder bind, void* handle, std::vector<KyPrimitiveControl*>& primitives)
{
    return KyBoundCall(bind, handle, [&](auto get) {
        KyListResult wrappers;
        KyListResult objects;
        KyListResult codes;
        const tERR result = get(handle, wrappers.record(), objects.record(), codes.record());
        if (result == 0)
            BuildPrimitiveList(wrappers, objects, codes, primitives);
        return result;
    });
}

// A member by position: the client wrapper the library holds for it (null
// for none), copied out whatever the status.
template <class Binder>
tERR Member(Binder bind, void* handle, uint32_t position, KyControl*& member)
{
    return KyBoundCall(bind, handle, [&](auto get) {
        void* wrapper = nullptr;
        const tERR result = get(handle, position, &wrapper);
        member = static_cast<KyControl*>(wrapper);
        return result;
    });
}

// Every member's client wrapper in member order (null for a member without
// one); the list is replaced whatever the status (empty after a failure).
template <class Binder>
tERR Members(Binder bind, void* handle, std::vector<KyControl*>& members)
{
    return KyBoundCall(bind, handle, [&](auto get) {
        KyListResult wrappers;
        const tERR result = get(handle, wrappers.record());
        const std::vector<void*> values = wrappers.Values();
        members.clear();
        members.reserve(values.size());
        for (void* wrapper : values)
            members.push_back(static_cast<KyControl*>(wrapper));
        return result;
    });
}

// An export that takes the control and the remaining arguments as they are.
template <class Binder, class... Args>
tERR Call(Binder bind, void* handle, Args... args)
{
    return KyBoundCall(bind, handle, [&](auto call) { return call(handle, args...); });
}

}  // namespace KyControlBodies

// The constructor and the type query every control kind writes alike, over
// the exports named after the kind: KyControl<Kind>Constructor and
// KyControl<Kind>GetTypeV21.
#define KY_CONTROL_KIND_CONSTRUCTOR_AND_TYPE(Kind)                                                            \
    KyControl##Kind::KyControl##Kind()                                                                        \
    {                                                                                                         \
        handle = KyControlBodies::Construct(&RazevExportBind::KyControl##Kind##Constructor, ClientAddress()); \
    }                                                                                                         \
    tERR KyControl##Kind::GetType(int32_t& type)                                                              \
    {                                                                                                         \
        return KyControlBodies::Type(&RazevExportBind::KyControl##Kind##GetTypeV21, Handle(), type);          \
    }
