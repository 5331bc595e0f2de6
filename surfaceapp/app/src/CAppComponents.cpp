#include "surfaceapp/app/CAppComponents.h"

#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/service/include/DOF_QV2.h"

CNetworkService::~CNetworkService() = default;
CConfigDocument::~CConfigDocument() = default;

// Without a network service there is no workstation to reach or to remove.
uint32_t CNetworkService::AddWorkstation(RazevWSInfo& workstation)
{
    workstation.reachable = false;
    return kNotReachable;
}

uint32_t CNetworkService::RemoveWorkstation(RazevWSInfo&)
{
    return DOF_QV2::kNoContext;
}

uint32_t CNetworkService::AttachWorkstation(RazevWSInfo&)
{
    return DOF_QV2::kNoSuchWorkstation;
}
