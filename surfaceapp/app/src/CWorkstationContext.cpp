#include "surfaceapp/app/CWorkstationContext.h"

#include <utility>

#include "framework/BonjORB.h"

CWorkstationContext::CWorkstationContext(std::string instanceName, tString hostName)
    : instanceName_(std::move(instanceName)), hostName_(std::move(hostName)), module_(kServiceType, instanceName_)
{}

CWorkstationContext::~CWorkstationContext()
{
    workstation_.Interface::Unbind();
    if (added_) {
        if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
            broker->RemoveClientModule(module_);
    }
}

bool CWorkstationContext::Connect()
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    if (broker == nullptr)
        return false;
    if (!added_)
        added_ = broker->AddClientModule(module_);
    if (!added_ || !module_.WaitForState(KyDOF::ClientModule::kOnline, kOnlineWaitMilliseconds))
        return false;
    if (!bound_) {
        bound_ = module_.BindInterface(workstation_, 0);
        if (!bound_)
            return false;
        DOF_QV_Types::tWorkstationInfo info;
        workstation_.GetWorkstationInfo(info);
        if (!info.hostName.empty())
            hostName_ = info.hostName;
    }
    return true;
}

bool CWorkstationContext::IsConnectedAndBound()
{
    bool bound = false;
    if (Connect())
        workstation_.IsBound(bound);
    return bound;
}

bool CWorkstationContext::Bind(const std::string& serviceInstanceName)
{
    bool bound = false;
    if (Connect())
        workstation_.Bind(serviceInstanceName, bound);
    return bound;
}

void CWorkstationContext::Unbind()
{
    if (Connect())
        workstation_.Unbind();
}
