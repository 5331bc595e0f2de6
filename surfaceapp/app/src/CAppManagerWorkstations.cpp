// The application manager's entry points for the user's workstations.
#include "CWorkstationContext.h"
#include "InputRouting.h"
#include "dof_comm/KyNodeService.h"
#include "surfaceapp/app/CAppManager.h"
#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/inputfilter/CInputFilter.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// The base's answers stand for a build without a network service.
class NoNetworkService : public CNetworkService {
public:
    int32_t BindLocalWorkstation(const std::string&) override { return kLocalWorkstationNotFound; }
    void ReleaseLocalWorkstation() override {}
    void SetStopSequence(int32_t) override {}
};

CNetworkService& ServiceOrNone(const std::unique_ptr<CNetworkService>& service)
{
    static NoNetworkService none;
    return service ? *service : none;
}

}  // namespace

uint32_t CAppManager::AddWorkstation(RazevWSInfo& workstation)
{
    return ServiceOrNone(networkService_).AddWorkstation(workstation);
}

uint32_t CAppManager::RemoveWorkstation(RazevWSInfo& workstation)
{
    return ServiceOrNone(networkService_).RemoveWorkstation(workstation);
}

uint32_t CAppManager::AttachWorkstation(RazevWSInfo& workstation)
{
    return ServiceOrNone(networkService_).AttachWorkstation(workstation);
}

std::string CAppManager::GetBoundInstanceID()
{
    return ServiceOrNone(networkService_).GetBoundInstanceID();
}

int32_t CAppManager::BindBackLocalWorkstation()
{
    const std::string hostId = KyDOF::KyHostId();
    for (const std::shared_ptr<RazevWSInfo>& record : myWorkstations_.CopyRecords()) {
        if (record->hostId != hostId)
            continue;
        // Bound already: a second bind would be refused.
        if (!record->instanceId.empty() && record->instanceId == GetBoundInstanceID())
            return 0;
        return int32_t(AttachWorkstation(*record));
    }
    return ServiceOrNone(networkService_).BindLocalWorkstation(hostId);
}

bool CAppManager::IsKeyContextConnected(const RazevWSInfo& workstation)
{
    KyScopedLock global(KyGlobalAppLock());
    return CWorkstationContext::FindContext(workstation.hostId).IsContextConnected();
}

bool CAppManager::EnableRemoteInjection(bool enable)
{
    KyScopedLock global(KyGlobalAppLock());
    InputFilter::CInputFilter* filter = PublishedInputFilter();
    return filter != nullptr && filter->EnableRemoteInjection(enable);
}

void CAppManager::ListLocalWorkstationAsMine(const std::string& hostId)
{
    allWorkstations_.UpdateListWithAllAvailable();
    for (const std::shared_ptr<RazevWSInfo>& record : allWorkstations_.CopyRecords()) {
        if (record->hostId == hostId)
            myWorkstations_.AddIfAbsent(record);
    }
}
