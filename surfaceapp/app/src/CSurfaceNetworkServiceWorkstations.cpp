// The user's workstations as the application manager adds, removes and
// attaches them through the network service, and the search for the
// computer's own workstation at start-up.
#include "CWorkstationContext.h"
#include "InputRouting.h"
#include "dof_comm/KyNodeService.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/app/CSurfaceNetworkService.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/service/include/DOF_QV2.h"

namespace {

// The workstation's existing key context is connected, or it can be reached.
bool IsWorkstationReachable(const std::string& hostId)
{
    return CWorkstationContext::FindContext(hostId).IsContextConnected() ||
           CWorkstationContext::ProbeWorkstation(hostId);
}

}  // namespace

uint32_t CSurfaceNetworkService::AddWorkstation(RazevWSInfo& workstation)
{
    const std::string ourHostId = KyDOF::KyHostId();
    QLS::Log(QLS::kTags<QLS::kInfo>, "Adding workstation %s %s", workstation.GetDisplayName(), workstation.hostId);
    // Held from the count to the end, so that two adds cannot both pass the
    // limit.
    KyScopedLock global(KyGlobalAppLock());
    const size_t count = application_.WorkstationList().Count();
    workstation.reachable = IsWorkstationReachable(workstation.hostId);
    if (!workstation.reachable)
        return kNotReachable;
    if (count >= kMaxWorkstations)
        return kWorkstationsFull;
    std::string instanceName;
    findWorkstationInstanceID(workstation.hostId, instanceName);
    const uint32_t status = uint32_t(service_->AddWorkstation(instanceName));
    if (workstation.hostId == ourHostId) {
        CWorkstationContext::ConnectWorkstation(workstation.hostId);
        ShareLocalInjector(CWorkstationContext::FindContext(workstation.hostId).Injector());
    }
    return status;
}

uint32_t CSurfaceNetworkService::RemoveWorkstation(RazevWSInfo& workstation)
{
    QLS::Log(QLS::kTags<QLS::kInfo>, "Removing workstation %s %s", workstation.GetName(), workstation.hostId);
    return uint32_t(service_->RemoveWorkstation(application_.WorkstationList().KeyOfHostId(workstation.hostId)));
}

uint32_t CSurfaceNetworkService::AttachWorkstation(RazevWSInfo& workstation)
{
    return uint32_t(service_->Bind(application_.WorkstationList().KeyOfHostId(workstation.hostId)));
}

std::string CSurfaceNetworkService::GetBoundInstanceID()
{
    KyScopedLock global(KyGlobalAppLock());
    const tString bound = CWorkstationContext::CurrentWorkstation();
    return bound.empty() ? std::string() : CWorkstationContext::FindContextW(bound).InstanceId();
}

int32_t CSurfaceNetworkService::BindLocalWorkstation(const std::string& hostId)
{
    for (const CFoundWorkstation& found : CWorkstationList::FindAll()) {
        if (found.hostId != hostId)
            continue;
        RazevWSInfo workstation;
        workstation.hostName = KyNarrowString(found.hostName);
        workstation.hostId = found.hostId;
        // Its status is not used: a workstation listed already stays listed.
        AddWorkstation(workstation);
        KyScopedLock global(KyGlobalAppLock());
        const int32_t status = service_->Bind(found.instanceName);
        if (status != 0)
            application_.Workstations().Remove(found.instanceName);
        return status;
    }
    return kLocalWorkstationNotFound;
}
