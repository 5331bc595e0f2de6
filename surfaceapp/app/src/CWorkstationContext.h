// CWorkstationContext: the application's record of one workstation client,
// whose service "RAZEV_Workstation" serves the workstation object and its
// key and mouse injectors. A context finds the service (by the workstation's
// "Host_ID", or by the instance name it was given), connects a client module
// to it, reads the workstation's description, binds the surface to it, and
// holds the injector through which key and mouse events reach it.
//
// The process keeps a registry of contexts, one per workstation identifier,
// and the identifier of the current workstation, whose injector the key
// commands use. The registry and the contexts are used under the global
// application lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dof_comm/WSWorkstationInterface.h"
#include "framework/ClientModule.h"
#include "platform/TString.h"
#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/service/include/QVWorkstations.h"

class CWorkstationContext : public QVWorkstationContext {
public:
    static constexpr const char* kServiceType = "RAZEV_Workstation";
    // How long a connection waits for its module to change state before it
    // gives up on it coming online (or going down).
    static constexpr int32_t kStateWaitMilliseconds = 10000;
    // A workstation description's number above this is not a kind this
    // application knows, and is kept as 0.
    static constexpr int32_t kHighestRemoteKind = 5;

    // The key commands' view of the workstations: the current workstation's
    // injector, whichever context the key context sits in.
    class CWSKeyContext {
    public:
        std::shared_ptr<CInjector> GetInjector() const;
    };

    // A context for the workstation that advertises hostId; with connectNow
    // it connects at once. Connected, it holds a filter injector bound to the
    // workstation's injector objects; otherwise a null injector.
    CWorkstationContext(const std::string& hostId, bool connectNow);
    // A context for the service instance (as the network service's list
    // keeps them, "RAZEV_Workstation <name>"), connected on its first use;
    // hostName is shown until the workstation tells its own. Nothing sends
    // input through it: it keeps the null injector.
    CWorkstationContext(std::string instanceName, tString hostName);
    ~CWorkstationContext() override;
    CWorkstationContext(const CWorkstationContext&) = delete;
    CWorkstationContext& operator=(const CWorkstationContext&) = delete;

    // Lets go of any previous module, finds the service, brings a new client
    // module online, reads the description and, for a context by workstation
    // identifier, binds a new filter injector (a reconnect too). False, logged,
    // disconnected and with the null injector when there is no service, the
    // module does not come online, the proxy or the injectors cannot be
    // bound, or the description cannot be read.
    bool Connect();
    // Takes the module off the broker and waits for it to shut down; the
    // context's injector becomes a null injector again.
    void Disconnect();
    // Unbind: true when the surface was bound and the unbind was sent.
    bool UnbindSurface();
    // The workstation's is-alive answer while the module is online, else 0.
    int32_t IsConnected();

    // The network service's operations. A context not connected yet
    // connects first.
    std::string InstanceId() override { return instanceName_; }
    tString HostName() override { return workstationName_; }
    bool IsConnectedAndBound() override;
    // Sends nothing and answers false while the context cannot connect.
    bool Bind(const std::string& serviceInstanceName) override;
    void Unbind() override { UnbindSurface(); }

    std::string GetWorkstationNameA() const;
    tString GetHostId() const { return hostId_; }
    int32_t RemoteKind() const { return remoteKind_; }
    bool IsBound() const { return bound_; }
    bool IsContextConnected() const { return connected_; }
    const std::shared_ptr<CInjector>& Injector() const { return injector_; }
    const CWSKeyContext& KeyContext() const { return keyContext_; }

    // The registry. A context found stays valid until it is removed.
    // The registered context of hostId, or the default context (no
    // identifier, a null injector, not connected).
    static CWorkstationContext& FindContext(const std::string& hostId);
    static CWorkstationContext& FindContextW(const tString& hostId);
    // Connects the registered context of hostId, or registers a new one
    // (also when it cannot connect); true when it is connected. A registered
    // context connected again hands its new injector to the key commands
    // when it is the current workstation, and to the input filter as the
    // local injector when it is this computer's own.
    static bool ConnectWorkstation(const std::string& hostId);
    static void RemoveWorkstation(const std::string& hostId);
    // Whether the workstation can be reached; the registry does not change.
    static bool ProbeWorkstation(const std::string& hostId);
    // The identifier of the registered workstation after currentNarrow
    // (wrapping round; the first when currentNarrow is not registered), or
    // empty when there is no current workstation (current empty) or the
    // next is the same one.
    static void NextWorkstationName(const tString& current, std::string& next, const std::string& currentNarrow);
    // Makes hostId the current workstation (empty: none) and its injector
    // the one the key commands use.
    static void SetCurrentWorkstation(const std::string& hostId);
    static tString CurrentWorkstation();
    // At shut-down: every context goes (a bound one unbinds first), and
    // there is no current workstation.
    static void ClearAll();

private:
    // Brings the context to connected when it is not (the network service's
    // contexts connect on first use).
    bool EnsureConnected();
    // Binds a new filter injector to the workstation's injector objects;
    // false when the workstation does not tell them.
    bool BindFilterInjector();
    // Logs why the connect failed and disconnects; false.
    bool ConnectFailed(const char* why);
    // The filter injector lets go of the module, which leaves the broker;
    // not connected. The binding is not forgotten (Disconnect forgets it).
    void DropModule();

    std::unique_ptr<IDOF_WSWorkstation> proxy_;
    std::unique_ptr<KyDOF::ClientModule> module_;
    std::string instanceName_;
    tString workstationName_;
    int32_t remoteKind_ = 0;
    tString hostId_;
    std::shared_ptr<CInjector> injector_;
    CWSKeyContext keyContext_;
    bool bound_ = false;
    bool connected_ = false;
};
