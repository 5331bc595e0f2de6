// DOF_WSWorkstation: the workstation client's service object. It owns the
// services "RAZEV_Workstation" (workstation, key-injector and mouse-injector
// objects) and "RAZEV_Node_Observer", binds the workstation to one surface
// application (its "RAZEV_QV" service) and optionally to a second one, keeps
// the TXT value "QV_Name" equal to the bound host's name, answers the
// workstation description, and keeps the application table whose node and
// focus changes it forwards to the bound host.
//
// Incoming calls run on the two services' receive threads under the
// transport's dispatch lock; the object lock (recursive) guards the modules,
// the counters and the table and is taken after the dispatch lock, never
// before it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "WSAppTable.h"
#include "WSInjectors.h"
#include "dof_comm/QVNetInterface.h"
#include "dof_comm/WSKeyEventInjectorInterface.h"
#include "dof_comm/WSMouseEventInjectorInterface.h"
#include "dof_comm/WSWorkstationInterface.h"
#include "framework/ClientModule.h"
#include "framework/ServerModule.h"
#include "platform/KyLock.h"
#include "platform/KySocketAddress.h"

inline constexpr const char* kWorkstationServiceType = "RAZEV_Workstation";
inline constexpr const char* kHostServiceType = "RAZEV_QV";

class DOF_WSWorkstation : public WSWorkstationOperations {
public:
    static constexpr uint32_t kKeyInjectorIndex = 1;
    static constexpr uint32_t kMouseInjectorIndex = 2;
    static constexpr int32_t kBindWaitMilliseconds = 10000;
    static constexpr int32_t kWorkstationPriority = 1010;
    static constexpr int32_t kObserverPriority = 1005;

    // Failed pings in a row after which a host is unbound.
    static constexpr int32_t kPingFailuresTolerated = 3;

    // hostId: the workstation's host id (MAC text), the description's MAC
    // address. facts: the process seam of the application table (null: this
    // computer's). devices: what the injectors send to (none: they inject
    // nothing).
    explicit DOF_WSWorkstation(std::string hostId, std::unique_ptr<WSProcessFacts> facts = nullptr,
                               WSInputDevices devices = {});
    ~DOF_WSWorkstation() override;

    DOF_WSWorkstation(const DOF_WSWorkstation&) = delete;
    DOF_WSWorkstation& operator=(const DOF_WSWorkstation&) = delete;

    // The node observer.
    void NodeCreated(const std::string& nodeId, const tString& hostName, const tString& appName, const tString& version,
                     uint64_t processId) override;
    void NodeDestroyed(const std::string& nodeId, const tString& hostName, const tString& appName,
                       uint64_t processId) override;

    // The workstation interface.
    void GetApplications(std::vector<QVTypes::tWSApplication>& applications) override;
    void GetWorkstationInfo(QVTypes::tWorkstationInfo& info) override;
    bool BindToQV(const std::string& serviceInstanceName);
    void BindToQV(const std::string& serviceInstanceName, bool& bound) override
    {
        bound = BindToQV(serviceInstanceName);
    }
    void UnbindFromQV() override;
    bool BindToGlasmoorproQV(const std::string& serviceInstanceName);
    void BindToGlasmoorproQV(const std::string& serviceInstanceName, bool& bound) override
    {
        bound = BindToGlasmoorproQV(serviceInstanceName);
    }
    void UnbindFromGlasmoorproQV() override;
    // The remote method reads the state and answers nothing.
    void IsGlasmoorproQVBound() override { GlasmoorproQVBound(); }
    bool GlasmoorproQVBound();
    bool IsQVBound();
    void IsQVBound(bool& bound) override { bound = IsQVBound(); }
    void Text8(const std::string&) override {}
    void Notice9() override {}
    void GetMouseInjectorIndex(uint32_t& index) override { index = mouseIndex_; }
    void GetKeyInjectorIndex(uint32_t& index) override { index = keyIndex_; }
    void GetFocusedProcessId(tString& processId) override { processId = GetFocusedProcessId(); }
    std::u16string GetFocusedProcessId();
    void Report13(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                  const std::string&, const std::string&) override
    {}

    // A focus change the application monitor saw (or a bind repeats).
    void HandleFocusChanged(const std::u16string& appName, uint64_t processId, bool forced);

    // "QV_Name" of the workstation service's TXT record: set to the name, or
    // emptied; nothing while the service is not registered.
    void UpdateQVNameTXT(const std::u16string& name);
    void ClearQVNameTXT();

    // Takes both host modules out of the broker, whatever their state, so
    // that the broker can be destroyed with no pairing left to run.
    void ReleaseHosts();

    KyDOF::ServerModule& WorkstationServer() { return workstationServer_; }
    KyDOF::ServerModule& ObserverServer() { return observerServer_; }
    const std::string& GetHostId() const { return hostId_; }
    // One pass of the ping task: pings the bound host and the second host
    // (unless it is the same service), keeps "QV_Name" equal to the host's
    // name and unbinds a host that failed more than kPingFailuresTolerated
    // pings in a row or whose module is no longer online.
    void PingHosts();

    // The bind count (successful BindToQV not undone; read without the
    // object lock by the application monitor) and the flag every bind and
    // unbind sets, read and cleared by the ping routine.
    int32_t BindCount() const { return bindCount_.load(); }
    bool TakeBindingChanged();
    // The ignore list as it stands.
    std::vector<std::u16string> IgnoredApplications();

private:
    // Whether the caller of the call being dispatched may make it: a bind
    // only from the address of the "RAZEV_QV" service it names, a node
    // notice only from this computer. A refused caller is logged once.
    bool CallerMayBind(const std::string& serviceInstanceName);
    bool CallerIsLocal();
    // Whether the caller of the call being dispatched may inject keys and
    // mouse input: this program itself, or a caller from the bound host's
    // address (any of this computer's when the host runs here).
    bool CallerMayInject();
    void Refuse(const KySocketAddress& caller, const char* what);
    // Adds, waits for and binds a host module; false when any step fails.
    bool BindModule(KyDOF::ClientModule& module, IDOF_QV_Net& proxy, const std::string& serviceInstanceName);
    bool UnbindModule(KyDOF::ClientModule& module);
    bool HostOnline() { return hostModule_.GetState() == KyDOF::ClientModule::kOnline; }

    std::string hostId_;
    KyLock lock_{"DOF_WSWorkstation"};
    std::atomic<int32_t> bindCount_{0};
    bool bindingChanged_ KY_GUARDED_BY(lock_) = false;
    bool sameHost_ KY_GUARDED_BY(lock_) = false;
    int32_t hostFailures_ KY_GUARDED_BY(lock_) = 0;
    int32_t secondHostFailures_ KY_GUARDED_BY(lock_) = 0;
    // The bound host's address, none while unbound.
    std::optional<KySocketAddress> hostAddress_ KY_GUARDED_BY(lock_);
    IDOF_QV_Net host_;
    KyDOF::ClientModule hostModule_{kHostServiceType, ""};
    IDOF_QV_Net secondHost_;
    KyDOF::ClientModule secondHostModule_{kHostServiceType, ""};
    KyDOF::ServerModule workstationServer_{kWorkstationServiceType, "", kObserverPriority};
    DOF_WSKeyEventInjector keyInjector_;
    DOF_WSMouseEventInjector mouseInjector_;
    std::unique_ptr<KyDOF::Stub> workstationStub_;
    std::unique_ptr<KyDOF::Stub> keyStub_;
    std::unique_ptr<KyDOF::Stub> mouseStub_;
    std::unique_ptr<KyDOF::Stub> observerStub_;
    KyDOF::ServerModule observerServer_{"RAZEV_Node_Observer", "", kObserverPriority};
    uint32_t keyIndex_ = 0;
    uint32_t mouseIndex_ = 0;
    std::unique_ptr<WSProcessFacts> facts_;
    WSAppTable table_ KY_GUARDED_BY(lock_);
    std::set<std::string> refused_ KY_GUARDED_BY(lock_);
};
