// DOF_QV_Net: the surface application's service "RAZEV_QV" that workstation
// clients call. It publishes itself through the object broker with the TXT
// keys "Host_ID" and "Razev_BE_Ver", answers the questions of its interface
// and hands focus announcements to the focus-change handler, which the
// derived network service supplies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dof_comm/QVNetInterface.h"
#include "framework/ServerModule.h"
#include "platform/KyLock.h"
#include "platform/TString.h"
#include "surfaceapp/service/include/QVNodeWaiter.h"

class DOF_QV_Net : public QVNetOperations {
public:
    static constexpr const char* kServiceType = "RAZEV_QV";
    static constexpr const char* kBackEndVersion = "2";
    static constexpr int32_t kReceivePriority = 1010;

    struct Timing {
        // How long the start waits for the service to come online.
        int32_t onlineWaitMilliseconds = 10000;
        // How long an assigned node may take to be discovered.
        int32_t assignWaitMilliseconds = 3000;
    };

    explicit DOF_QV_Net(Timing timing);
    ~DOF_QV_Net() override;

    DOF_QV_Net(const DOF_QV_Net&) = delete;
    DOF_QV_Net& operator=(const DOF_QV_Net&) = delete;

    // Registers the service with the broker (which must exist) and waits,
    // bounded, until it is online. False with the reason in error ("Error
    // registering Deravu QV service" or "Timeout waiting for Deravu QV to go
    // online"); the service is then withdrawn and may be started again.
    bool StartService(std::string& error);
    // Withdraws the service, stops its receive thread and drops the node
    // waits; no handler runs afterwards. The derived class calls it first in
    // its destructor.
    void StopService();

    // The instance name the service is registered under ("RAZEV_QV <host id>
    // <number>" once online); what GetServiceName answers.
    std::string GetInstanceName();
    KyDOF::ServerModule& Module() { return module_; }

    // The interface's methods, on the receive thread.
    void GetServiceInfo(tString& version, tString& revision, tString& userName) override;
    void GetServiceName(tString& name) override;
    void GetSurfaceName(tString& name) override;
    void Ping(bool& alive) override;
    // Method 4 is the focus-change handler of the derived class.
    void AssignToRazevNode(const std::string& nodeInstanceId, const tString& hostName, const tString& application,
                           int64_t processId, const tString& instance) override;
    // A workstation's word that a node ended: logged and otherwise ignored,
    // since the node's own discovery reports its end.
    void ReleaseRazevNode(const std::string& nodeInstanceId, const tString&, const tString&, int64_t) override;
    void NodeValue7(const std::string&, const tString&, uint64_t, uint32_t) override {}
    void NodeValue8(const std::string&, const tString&, uint64_t, uint32_t) override {}
    void NodeRecord9(const std::string&, const tString&, uint64_t, int32_t, const QVTypes::tQVNodeRecord&,
                     int32_t) override
    {}
    void NodeFlag10(const std::string&, const tString&, uint64_t, int32_t, uint32_t, bool) override {}
    void NodeFlag11(const std::string&, const tString&, uint64_t, int32_t, int32_t, bool) override {}
    void TextValue12(const tString&, uint32_t, int32_t, bool) override {}

protected:
    // The surface name that GetSurfaceName answers.
    virtual tString SurfaceName() = 0;

private:
    // Held by GetServiceInfo; guards the instance name.
    KyLock lock_{"DOF_QV_Net service"};
    KyDOF::ServerModule module_;
    SDOF_QV_Net stub_;
    std::string instanceName_ KY_GUARDED_BY(lock_);
    const Timing timing_;
    QVNodeWaiter waiter_;
};
