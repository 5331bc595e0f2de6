// Turning what the library reports about counted objects into wrappers: an
// object comes as its client wrapper, or as its handle alone when it has
// none yet (a factory then makes one), or as neither. Shared by the group
// and knob-map wrappers for single lookups, lists with references and the
// handle arrays they pass in.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "client/KyBoundCall.h"
#include "client/KyClientText.h"
#include "client/KyRefPtr.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"

// Makes a factory's wrapper: the one made earlier for `object`, else a new T
// adopting it, registered with the library through `registerWith`. Null for
// a null object. T is the family base whose address the library keeps.
// A wrapper found rather than made is registered with the library again: the
// library reported the object without a wrapper, so it may not know this one
// (a wrapper of an object whose address the library gave to a new object);
// in a race with the thread that made it, the same wrapper is stored twice.
template <class T>
T* KyFindOrMakeWrapper(void* object, void (*registerWith)(void* object, void* wrapper))
{
    if (object == nullptr)
        return nullptr;
    bool made = false;
    void* const wrapper = KyWrapperRegistry::FindOrMake(
        object,
        [object, &made] {
            made = true;
            return static_cast<void*>(new T(object));
        },
        registerWith);
    if (!made)
        registerWith(object, wrapper);
    return static_cast<T*>(wrapper);
}

// A factory assigning its wrapper to a reference (WrapGroupHandleRef, ...).
template <class T>
using KyWrapRefFactory = int32_t (*)(void* object, KyRefPtr<T>& out);

// One reported object into `out`: its client wrapper when there is one, else
// the wrapper `wrap` makes for its handle, else null. `out` retains the new
// wrapper and releases the one it held.
template <class T>
void KyAssignReported(void* wrapper, void* object, KyRefPtr<T>& out, KyWrapRefFactory<T> wrap)
{
    if (wrapper != nullptr)
        out = static_cast<T*>(wrapper);
    else if (object != nullptr)
        wrap(object, out);
    else
        out = nullptr;
}

// Two parallel arrays of reported objects (client wrappers, handles) into
// `list`, replacing what it held: one element per wrapper slot, each
// non-null one holding a reference. A handle array shorter than the wrapper
// array stands as null handles.
template <class T>
void KyFillReportedList(const KyListResult& wrappers, const KyListResult& objects, std::vector<KyRefPtr<T>>& list,
                        KyWrapRefFactory<T> wrap)
{
    const std::vector<void*> reported = wrappers.Values();
    const std::vector<void*> handles = objects.Values();
    list.clear();
    list.reserve(reported.size());
    for (std::size_t i = 0; i < reported.size(); ++i) {
        KyRefPtr<T> element;
        KyAssignReported(reported[i], i < handles.size() ? handles[i] : nullptr, element, wrap);
        list.push_back(std::move(element));
    }
}

// The library handles of wrappers, 0 for a null one, in order.
template <class T>
std::vector<void*> KyHandlesOf(const std::vector<T*>& wrappers)
{
    std::vector<void*> handles;
    handles.reserve(wrappers.size());
    for (T* wrapper : wrappers)
        handles.push_back(wrapper != nullptr ? wrapper->Handle() : nullptr);
    return handles;
}

template <class T>
std::vector<void*> KyHandlesOf(const std::vector<KyRefPtr<T>>& wrappers)
{
    std::vector<void*> handles;
    handles.reserve(wrappers.size());
    for (const KyRefPtr<T>& wrapper : wrappers)
        handles.push_back(wrapper ? wrapper->Handle() : nullptr);
    return handles;
}

// A family's SetClientWrapper: stores `wrapper` as the client wrapper of the
// library object through the family's export; nothing when the export cannot
// be bound or for a null object. Always 0.
template <class Binder>
int32_t KySetReportedClientWrapper(Binder bind, void* object, void* wrapper)
{
    int32_t status = kRazevBindNoResult;
    if (const auto bound = bind(&status); bound != nullptr && object != nullptr)
        bound(object, wrapper);
    return 0;
}

// A counted wrapper letting go of its library object: one the wrapper made
// (owned) is destroyed through the family's destructor export when it can be
// bound; one the library reported is only forgotten as this wrapper's. The
// handle is null afterwards.
template <class Binder>
void KyReleaseReported(Binder destroy, void*& handle, bool owned, void* wrapper)
{
    if (handle != nullptr) {
        if (owned) {
            int32_t status = kRazevBindNoResult;
            if (const auto bound = destroy(&status))
                bound(handle);
        } else {
            KyWrapperRegistry::Forget(handle, wrapper);
        }
    }
    handle = nullptr;
}

// A call that hands the library one other counted object by its handle:
// 41 without calling when this wrapper holds no library object or `other`
// is null.
template <class Binder, class T>
tERR KyCallWithOther(Binder bind, void* handle, const KyRefPtr<T>& other)
{
    return KyBoundCall(bind, other ? handle : nullptr, [&](auto bound) { return bound(handle, other->Handle()); });
}

// A method that hands out one counted object the export reports through two
// outs (client wrapper, handle) after `args`: `out` is set whatever the
// export's status.
template <class T, class Binder, class... Args>
tERR KyReportedCall(Binder bind, void* handle, KyRefPtr<T>& out, KyWrapRefFactory<T> wrap, Args... args)
{
    return KyBoundCall(bind, handle, [&](auto bound) {
        void* wrapper = nullptr;
        void* object = nullptr;
        const tERR result = bound(handle, args..., &wrapper, &object);
        KyAssignReported<T>(wrapper, object, out, wrap);
        return result;
    });
}

// A method that lists counted objects the export reports as two parallel
// arrays (client wrappers, handles): the list is rebuilt only on status 0.
template <class T, class Binder>
tERR KyReportedListCall(Binder bind, void* handle, std::vector<KyRefPtr<T>>& list, KyWrapRefFactory<T> wrap)
{
    return KyBoundCall(bind, handle, [&](auto bound) {
        KyListResult wrappers;
        KyListResult objects;
        const tERR result = bound(handle, wrappers.record(), objects.record());
        if (result == 0)
            KyFillReportedList<T>(wrappers, objects, list, wrap);
        return result;
    });
}
