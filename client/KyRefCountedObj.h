// The root of every client wrapper: the library object it stands for and
// whether the wrapper created that object (owned) or adopted a handle the
// library already had. Reaches the library's reference count.
#pragma once

#include "client/RazevWrapperMethods.h"
#include "protocol/api/public/Razev2Types.h"

class KyRefCountedObj {
public:
    KyRefCountedObj() = default;
    // Adopts a library object without owning it.
    explicit KyRefCountedObj(void* object) : handle(object), owned(false) {}
    KyRefCountedObj(const KyRefCountedObj&) = delete;
    KyRefCountedObj& operator=(const KyRefCountedObj&) = delete;

    // The library object, null when there is none.
    void* Handle() const { return handle; }
    bool Owned() const { return owned; }

    // retain, release: the library's count of this object: one more, one fewer (the library deletes the object when it
    // drops to zero).
    RAZEV_WRAPPER_METHODS(KyRefCountedObj);

protected:
    ~KyRefCountedObj() = default;

    void* handle = nullptr;
    bool owned = true;
};
