// The life of a library object a wrapper creates: made through its
// constructor export with the wrapper's address, given its callbacks, and
// destroyed through its destructor export. A missing export is skipped: the
// handle stays null, a callback stays unregistered, the handle is cleared.
#pragma once

#include <cstdint>

#include "client/RazevExportBinding.h"

// The new library object, null when the constructor export cannot be bound.
template <class Binder>
void* KyCreateLibraryObject(Binder bind, void* wrapper)
{
    int32_t status = kRazevBindNoResult;
    const auto create = bind(&status);
    return create != nullptr ? create(wrapper) : nullptr;
}

// Registers one callback of `object` when its export can be bound.
template <class Binder, class Callback>
void KyRegisterCallback(Binder bind, void* object, Callback callback)
{
    int32_t status = kRazevBindNoResult;
    if (const auto registration = bind(&status); registration != nullptr)
        registration(object, callback);
}

// Destroys the library object when there is one and the destructor export
// can be bound; the handle is null afterwards in every case.
template <class Binder>
void KyDestroyLibraryObject(Binder bind, void*& handle)
{
    if (handle != nullptr) {
        int32_t status = kRazevBindNoResult;
        if (const auto destroy = bind(&status); destroy != nullptr)
            destroy(handle);
    }
    handle = nullptr;
}
