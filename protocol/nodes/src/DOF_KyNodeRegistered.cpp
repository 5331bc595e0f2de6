// The node's calls into its registered processors and surfaces. Each one is
// leased under the lists lock and called after the lock is let go: a
// processor's or surface's object lock comes before the node's locks in the
// one order, and the lease keeps an object that its client destroys
// meanwhile alive until the call returns (the destroyed object leaves the
// list through its membership afterwards).
#include <utility>

#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyObjectCallLease.h"
#include "protocol/core/RazevHandleTable.h"
#include "protocol/nodes/DOF_KyNodeBrowser.h"

namespace {

// A registrant leased for one call: the lease on its object keeps the
// object, which answers as the registrant, from being destroyed until the
// call returned.
struct KyLeasedRegistrant {
    KyObjectCallLease lease;
    KyRegisteredContainer* registrant = nullptr;
};

// One lease per record whose object is still open to calls, in list order.
std::vector<KyLeasedRegistrant> LeaseAll(const std::vector<KyRegisteredObject>& records)
{
    std::vector<KyLeasedRegistrant> leases;
    leases.reserve(records.size());
    for (const KyRegisteredObject& record : records) {
        if (record.implementation == nullptr || record.registrant == nullptr)
            continue;
        KyLeasedRegistrant leased;
        RazevHandleTable::LeaseForCall(record.implementation->GetRemoteHandle(), leased.lease);
        if (leased.lease) {
            leased.registrant = record.registrant;
            leases.push_back(std::move(leased));
        }
    }
    return leases;
}

}  // namespace

void DOF_KyNodeBrowser::ForEachRegisteredProcessor(const std::function<void(KyRegisteredProcessor&)>& call)
{
    std::vector<KyLeasedRegistrant> leases;
    {
        KyScopedLock lists(listsLock_);
        leases = LeaseAll(processors_);
    }
    // The processors list holds processors only.
    for (const KyLeasedRegistrant& leased : leases)
        call(static_cast<KyRegisteredProcessor&>(*leased.registrant));
}

void DOF_KyNodeBrowser::ForEachRegisteredSurface(const std::function<void(KyRegisteredSurface&)>& call)
{
    std::vector<KyLeasedRegistrant> leases;
    {
        KyScopedLock lists(listsLock_);
        leases = LeaseAll(surfaces_);
    }
    for (const KyLeasedRegistrant& leased : leases)
        call(static_cast<KyRegisteredSurface&>(*leased.registrant));
}
