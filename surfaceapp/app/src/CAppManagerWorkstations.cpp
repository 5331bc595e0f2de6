// The application manager's entry points for the user's workstations.
#include "surfaceapp/app/CAppManager.h"
#include "surfaceapp/app/CWorkstationList.h"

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
