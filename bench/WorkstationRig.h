// Bench support: the workstation's service object published over the fake
// DNS-SD layer and 127.0.0.1 beside an in-process surface application
// ("RAZEV_QV bench"), with a link to the workstation's object 0 through
// which that application is bound.
#pragma once

#include <memory>
#include <string>

#include "dof_comm/QVNetInterface.h"
#include "dof_comm/WSWorkstationInterface.h"
#include "framework/ClientModule.h"
#include "framework/tests/FakeBroker.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "workstation/src/DOF_WSWorkstation.h"

namespace Bench {

class WorkstationRig {
public:
    static constexpr const char* kHostInstance = "RAZEV_QV bench";

    WorkstationRig(const char* hostId, QVNetOperations& host, WSInputDevices devices = {})
        : hostId_(hostId), hostStub_(&host), devices_(std::move(devices))
    {}
    ~WorkstationRig()
    {
        broker.broker->RemoveClientModule(link_);
        proxy.Unbind();
        if (workstation != nullptr)
            broker.broker->UnregisterService(workstation->WorkstationServer());
        workstation.reset();
        broker.broker->UnregisterService(hostServer_);
    }
    WorkstationRig(const WorkstationRig&) = delete;
    WorkstationRig& operator=(const WorkstationRig&) = delete;

    // Publishes both, links and binds; false when a step fails.
    bool Start()
    {
        hostServer_.RegisterStub(&hostStub_);
        if (!broker.RegisterOnline(hostServer_))
            return false;
        broker.DiscoverOwn(kHostInstance);
        workstation = std::make_unique<DOF_WSWorkstation>(hostId_, nullptr, std::move(devices_));
        workstation->WorkstationServer().SetServiceName(hostId_);
        if (!broker.RegisterOnline(workstation->WorkstationServer(), {{"Host_ID", hostId_}, {"QV_Name", ""}}))
            return false;
        broker.DiscoverOwn(link_.GetServiceName());
        if (!broker.broker->AddClientModule(link_) || !link_.WaitForState(KyDOF::ClientModule::kOnline, 5000) ||
            !link_.BindInterface(proxy, 0))
            return false;
        bool bound = false;
        proxy.BindToQV(kHostInstance, bound);
        return bound;
    }
    // Binds a proxy to another object of the workstation's service.
    bool Bind(KyDOF::Interface& other, uint32_t objectIndex)
    {
        return link_.BindInterface(other, static_cast<int32_t>(objectIndex));
    }

    KyTestSettingsHome home;
    FakeBroker broker;
    std::unique_ptr<DOF_WSWorkstation> workstation;
    IDOF_WSWorkstation proxy;

private:
    std::string hostId_;
    SDOF_QV_Net hostStub_;
    KyDOF::ServerModule hostServer_{kHostServiceType, "bench", 1005};
    WSInputDevices devices_;
    KyDOF::ClientModule link_{kWorkstationServiceType, std::string(kWorkstationServiceType) + " " + hostId_};
};

}  // namespace Bench
