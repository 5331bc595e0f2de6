// SimWorkstation: the simulated workstation's three served objects (the
// workstation, its key injector and its mouse injector), which print every
// call as a JSON line, and its link back to the surface application's service
// "RAZEV_QV" once bound.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dof_comm/QVNetInterface.h"
#include "dof_comm/WSKeyEventInjectorInterface.h"
#include "dof_comm/WSMouseEventInjectorInterface.h"
#include "dof_comm/WSWorkstationInterface.h"
#include "framework/ClientModule.h"

namespace WorkstationSim {

// Object indexes of the injectors on the workstation's service.
inline constexpr uint32_t kKeyInjectorIndex = 1;
inline constexpr uint32_t kMouseInjectorIndex = 2;

class SimWorkstation : public WSWorkstationOperations,
                       public WSKeyEventInjectorOperations,
                       public WSMouseEventInjectorOperations {
public:
    SimWorkstation(std::string hostId, std::string instanceName);
    ~SimWorkstation() override;

    // Connects to the "RAZEV_QV" service of that instance name (dropping a
    // link there was): true once it is online.
    bool Connect(const std::string& serviceInstanceName);
    void Disconnect();
    // Calls f with the service's proxy while a link is online; false when none.
    template <class F>
    bool WithService(F f)
    {
        std::lock_guard<std::mutex> hold(linkLock_);
        if (link_ == nullptr || link_->GetState() != KyDOF::ClientModule::kOnline)
            return false;
        f(service_);
        return true;
    }

    // The node observer.
    void NodeCreated(const std::string& nodeInstanceName, const tString& hostName, const tString& processName,
                     const tString& processVersion, uint64_t processId) override;
    void NodeDestroyed(const std::string& nodeInstanceName, const tString& hostName, const tString& processName,
                       uint64_t processId) override;
    // The workstation.
    void GetApplications(std::vector<QVTypes::tWSApplication>& applications) override;
    void GetWorkstationInfo(QVTypes::tWorkstationInfo& info) override;
    void BindToQV(const std::string& serviceInstanceName, bool& bound) override;
    void UnbindFromQV() override;
    void BindToGlasmoorproQV(const std::string& serviceInstanceName, bool& bound) override;
    void UnbindFromGlasmoorproQV() override;
    void IsGlasmoorproQVBound() override;
    void IsQVBound(bool& bound) override;
    void Text8(const std::string& text) override;
    void Notice9() override;
    void GetMouseInjectorIndex(uint32_t& index) override;
    void GetKeyInjectorIndex(uint32_t& index) override;
    void GetFocusedProcessId(tString& processId) override;
    void Report13(bool flag, const std::string& first, const std::string& second, const std::string& third,
                  const std::string& fourth, const std::string& fifth, const std::string& sixth) override;
    // The key injector.
    void SyncToggleKeysState(bool capsLock, bool numLock, bool scrollLock) override;
    void InjectKeySequence(const std::vector<QVTypes::tKeyEvent>& keys) override;
    void InjectKeyUp(const QVTypes::tKeyEvent& key) override;
    void InjectKeyDown(const QVTypes::tKeyEvent& key) override;
    void ResetKeys() override;
    // The mouse injector.
    void InjectMouseEvent(int32_t x, int32_t y, int32_t flags, int32_t data) override;
    void SetMouseDoubleClickSpeed(uint32_t speed) override;

private:
    const std::string hostId_;
    const std::string instanceName_;
    // The link to the bound service; a leaf, held across the calls through it.
    std::mutex linkLock_;
    std::unique_ptr<KyDOF::ClientModule> link_;
    IDOF_QV_Net service_;
};

}  // namespace WorkstationSim
