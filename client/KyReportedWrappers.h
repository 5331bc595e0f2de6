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

#include "client/KyClientText.h"
#include "client/KyRefPtr.h"
#include "client/KyWrapperRegistry.h"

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
