// CWorkstationContext: the link to one workstation client's service
// "RAZEV_Workstation", through which the network service binds it, asks
// whether it is bound and unbinds it. The link is paired on first use.
#pragma once

#include <string>

#include "framework/ClientModule.h"
#include "platform/TString.h"
#include "surfaceapp/service/include/QVWorkstations.h"
#include "surfaceapp/service/interfaces/WSWorkstationInterface.h"

class CWorkstationContext : public QVWorkstationContext {
public:
    static constexpr const char* kServiceType = "RAZEV_Workstation";
    // How long a call waits for the link to come online.
    static constexpr int32_t kOnlineWaitMilliseconds = 1500;

    // instanceName: the workstation service's instance ("RAZEV_Workstation
    // <name>"); hostName: the name its DNS-SD record gives its host, kept
    // until the workstation tells its own.
    CWorkstationContext(std::string instanceName, tString hostName);
    ~CWorkstationContext() override;
    CWorkstationContext(const CWorkstationContext&) = delete;
    CWorkstationContext& operator=(const CWorkstationContext&) = delete;

    std::string InstanceId() override { return instanceName_; }
    tString HostName() override { return hostName_; }
    bool IsConnectedAndBound() override;
    bool Bind(const std::string& serviceInstanceName) override;
    void Unbind() override;

private:
    // Pairs the link (once) and waits for it to be online; then binds the
    // proxy and reads the workstation's host name. False when it is not.
    bool Connect();

    const std::string instanceName_;
    tString hostName_;
    KyDOF::ClientModule module_;
    IDOF_WSWorkstation workstation_;
    bool added_ = false;
    bool bound_ = false;
};
