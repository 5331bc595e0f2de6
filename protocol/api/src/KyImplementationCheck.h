// KyImplementationLink and KyCheckImplementation: how a client object judges
// whether the implementation object it calls is still alive. The link keeps
// the implementation's entry in the handle table, taken while the object was
// surely alive; the check asks the table, never the object, so an object
// that has gone is never read. A successful check holds a call lease, which
// keeps the object alive until the call is done.
#pragma once

#include <cstdint>

#include "protocol/core/KyObjectCallLease.h"
#include "protocol/core/KyRemoteHandle.h"

class ImplKyObject;

class KyImplementationLink {
public:
    KyImplementationLink() = default;
    // Call with a live object (or null for none).
    explicit KyImplementationLink(ImplKyObject* implementation) { Bind(implementation); }

    void Bind(ImplKyObject* implementation);
    // The client object no longer belongs to its implementation: every
    // later check answers 25.
    void Detach() { detached_ = true; }
    bool IsBound() const { return bound_; }

private:
    friend int32_t KyCheckImplementation(const KyImplementationLink& link, KyObjectCallLease& lease);

    KyObjectHandle handle_;
    bool bound_ = false;
    bool detached_ = false;
};

// 41 when no implementation was bound; 25 when the client object was
// detached or the handle table no longer names a live object open to calls;
// otherwise 0 with a lease on the implementation (lease.Get()).
int32_t KyCheckImplementation(const KyImplementationLink& link, KyObjectCallLease& lease);

// The same, typed: the leased implementation or null, with the status.
template <class Impl>
Impl* KyLeaseImplementation(const KyImplementationLink& link, KyObjectCallLease& lease, int32_t& status)
{
    status = KyCheckImplementation(link, lease);
    return status == 0 ? static_cast<Impl*>(lease.Get()) : nullptr;
}
