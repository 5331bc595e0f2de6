// KyClientObjectRegistry: every live library object a client may hold a handle to
// (every KyClientObject) and the kinds it has been found to be. Exported
// calls find their objects here and hold them (KyClientObjectHolds), so that a
// null, never valid, destroyed or wrong-kind handle is refused without its
// memory being touched. Lookups and holds take no lock; adding and removing
// take the registry's lock ("KyClientObjects", a leaf).
#pragma once

#include <cstdint>

#include "protocol/api/KyClientObjectHolds.h"

class KyClientObject;

namespace KyClientObjectRegistry {

struct Entry;

// What a lookup asks of the object: a kind bit (0: none to remember) and the
// test that tells whether the object is of that kind (null: any object).
struct KindTest {
    uint64_t bit;
    bool (*is)(KyClientObject* object);
};

// A bit of its own for each kind that asks (0 once 64 are given out: such a
// kind is tested on every call).
uint64_t NewKindBit();

// An exported call's hold on an object: while it is held, a destroy of the
// object by another thread waits for it; the holding thread's own destroy
// does not. Ended on the thread that took it; neither moved nor copied.
class Lease {
public:
    Lease() = default;
    ~Lease() { Release(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    KyClientObject* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void Release();

private:
    friend bool Take(const void* handle, KindTest kind, Lease& lease);
    KyClientObject* object_ = nullptr;
    KyClientObjectHolds::Place place_;
};

// The constructor of every KyClientObject: the object becomes findable.
// std::bad_alloc when the registry cannot grow.
void Add(KyClientObject* object);

// Takes the object out, so that no lookup finds it and no call begins on it,
// then waits until the calls that other threads have under way on it end.
// False when the object is not in the registry (already removed by another
// destroy): the caller must then leave it alone.
bool Remove(KyClientObject* object);

// A lease on the live object the handle names, when it passes the kind test;
// otherwise false and no lease (also when the thread holds as many objects
// as it has places for).
bool Take(const void* handle, KindTest kind, Lease& lease);

// Whether the handle names a live object that passes the kind test, without
// a lease (for handles inside lists and beside the object of a call).
bool IsLive(const void* handle, KindTest kind);

}  // namespace KyClientObjectRegistry
