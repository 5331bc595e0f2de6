// The node's calls into its registered processors and surfaces. Each one is
// leased under the lists lock and called after the lock is let go: a
// processor's or surface's object lock comes before the node's locks in the
// one order, and the lease keeps an object that its client destroys
// meanwhile alive until the call returns (the destroyed object leaves the
// list through its membership afterwards).
#include <utility>

#include "protocol/core/KyObjectCallLease.h"
#include "protocol/core/RazevHandleTable.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/nodes/DOF_KyNodeBrowser.h"

namespace {

// One lease per record whose object is still open to calls, in list order.
std::vector<KyObjectCallLease> LeaseAll(const std::vector<KyRegisteredObject>& records)
{
    std::vector<KyObjectCallLease> leases;
    leases.reserve(records.size());
    for (const KyRegisteredObject& record : records) {
        if (record.implementation == nullptr)
            continue;
        KyObjectCallLease lease;
        RazevHandleTable::LeaseForCall(record.implementation->GetRemoteHandle(), lease);
        if (lease)
            leases.push_back(std::move(lease));
    }
    return leases;
}

}  // namespace

void DOF_KyNodeBrowser::ForEachRegisteredProcessor(const std::function<void(ImplKyProcessor&)>& call)
{
    std::vector<KyObjectCallLease> leases;
    {
        KyScopedLock lists(listsLock_);
        leases = LeaseAll(processors_);
    }
    // The processors list holds processors only.
    for (const KyObjectCallLease& lease : leases)
        call(static_cast<ImplKyProcessor&>(*lease.Get()));
}

void DOF_KyNodeBrowser::ForEachRegisteredSurface(const std::function<void(ImplKySurface&)>& call)
{
    std::vector<KyObjectCallLease> leases;
    {
        KyScopedLock lists(listsLock_);
        leases = LeaseAll(surfaces_);
    }
    for (const KyObjectCallLease& lease : leases)
        call(static_cast<ImplKySurface&>(*lease.Get()));
}
