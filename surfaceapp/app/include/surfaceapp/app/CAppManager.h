// CAppManager: the one application manager of the surface application. Its
// start-up (on the user-interface thread) starts the object transport, the
// protocol library and the network service and creates the process-wide
// objects in a fixed order, reporting progress; its stop (on the worker
// thread) and shut-down (on the user-interface thread) take them down again.
// It owns the main-thread queue (well-known queue 1). The operations that
// touch the system or the user are left to the platform's manager.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "surfaceapp/app/CAppComponents.h"
#include "surfaceapp/app/CSurfaceThreads.h"
#include "surfaceapp/app/CSurfaceUnits.h"
#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/CAppHooks.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

class CFirmwareUpdateManager;
class KyWorkerThread;

class CAppManager : public CManagedApplication {
public:
    // Called with the number of the button pressed; true keeps the alert open.
    using AlertCallback = std::function<bool(int button)>;
    using AlertButtons = std::array<std::string, 3>;
    // Alert flags: off the user-interface thread, wait until it was closed.
    static constexpr int kAlertWait = 2;

    static constexpr const char* kProgressStarting = "Starting distributed object system...";
    static constexpr const char* kProgressInitializing = "Initializing objects...";
    static constexpr const char* kProgressCreatingControls = "Creating surface controls...";
    static constexpr const char* kProgressUserParameters = "Setting user parameters...";
    static constexpr const char* kProgressSearching = "Searching for Razev workstations...";
    static constexpr const char* kProgressComplete = "Startup Complete";

    explicit CAppManager(CAppComponents components);
    ~CAppManager() override;
    CAppManager(const CAppManager&) = delete;
    CAppManager& operator=(const CAppManager&) = delete;

    // The process's manager; null before its construction and after its end.
    static CAppManager* Instance();

    bool Startup(CProgBarUpdater* progress, CAlerter* alerter) override;
    virtual int Alert(const std::string& title, const std::string& message, const std::string& detail,
                      const AlertButtons& buttons, AlertCallback callback, const std::string& name, int flags) = 0;
    // Runs on the worker thread (the shut-down posts it there).
    virtual void Stop();
    virtual void StartInputFilter() = 0;
    virtual void CloseRemoteInjectionIndicator() = 0;
    virtual void StartWorkstationClient() = 0;
    // Asks the other programs to end and, when exitProcess is not 0, ends
    // this one with exit code 0. Answers false.
    virtual bool Quit(int exitProcess);
    virtual void BroadcastKillApplications(const std::string& program) = 0;
    virtual bool CanRetryNetworkStart();
    virtual void WakeMainThread() = 0;
    void Shutdown() override;
    KyWorkQueue& GetMainQueue() override { return mainQueue_; }

    bool StartDistributedObjects();
    // Looks for the workstation that advertises this computer's host id and
    // binds it: up to ten searches a second apart, each miss logged and
    // reported as progress (30, 37, ... 93); a failed bind ends the search.
    void BindLocalWorkstation(CProgBarUpdater* progress);
    // Start-up: the units' hardware adapter, sending through "My Surfaces",
    // installed as the current one.
    void MakeHardwareAdapter();
    // Start-up, under the global application lock: the control model's root
    // when none is current, then a refresh of the whole tree.
    void BuildControlTree();
    // The command-set manager, with its user folder, and the default set
    // loaded at once.
    void MakeCommandSetManager();
    // Shut-down, once the units are gone: the root this manager built, then
    // the adapter.
    void DestroyControlTree();
    // The user's workstations ("My Workstations", two at most), through the
    // network service; without one nothing is reachable or listed.
    uint32_t AddWorkstation(RazevWSInfo& workstation);
    uint32_t RemoveWorkstation(RazevWSInfo& workstation);
    uint32_t AttachWorkstation(RazevWSInfo& workstation);
    // The instance id of the bound workstation; empty while none is bound.
    std::string GetBoundInstanceID();
    // The workstations DNS-SD offers and "My Workstations", as the settings
    // window shows them; the start-up lists this computer's own among mine
    // once it is bound.
    WSList& AllWorkstations() { return allWorkstations_; }
    WSList& MyWorkstations() { return myWorkstations_; }
    // Keyboard and mouse given back to this computer's own workstation: 0
    // when it is bound already, else the bind's status (the network
    // service's; kLocalWorkstationNotFound when it is not found). Listed
    // among mine, it stays listed when the bind fails.
    int32_t BindBackLocalWorkstation();
    // Whether the workstation's key context is registered and connected.
    bool IsKeyContextConnected(const RazevWSInfo& workstation);
    // Remote injection allowed or forbidden on the running input filter;
    // false without one or when the filter did not take the wish.
    bool EnableRemoteInjection(bool enable);
    void ShowNetworkFailureAlert();
    void KillOtherApplications();

    // The firmware update manager, made on first use (which reads the
    // images from the folder "Firmware" beside the program) and kept until
    // the shut-down, which ends its run and joins its thread before the
    // units go. The texts name the setting "SupportWebAddress" of the key
    // "Deravu" as the maker's support address (empty when unset).
    std::shared_ptr<CFirmwareUpdateManager> GetFirmwareUpdateManager();

    // The debug commands (user-interface thread): the focused node's switch
    // hierarchy written into the program's folder (the settings folder when
    // that cannot be written), the units' render windows shown or hidden,
    // the focused application's command set reloaded, or restored to the
    // factory default (the user's saved file deleted, then reloaded); after
    // either the wheel modes' listeners are told them again.
    void DumpSwitchHierarchy(bool raw);
    void ToggleRenderWindows();
    void ReloadCurrentAppSet();
    void RestoreDefaultAppSet();

    // The units' part of the manager; null before a successful start-up
    // and after the shut-down.
    CSurfaceUnits* Units() const { return units_.get(); }

    bool IsStarted() const { return started_.load(); }
    bool IsStopping() const { return stopping_.load(); }
    uint32_t GetUserInterfaceThreadId() const { return uiThreadId_; }

protected:
    // Ends the process with the exit code (headless: the main loop's end).
    virtual void EndProcess(int exitCode) = 0;
    CAlerter* GetAlerter() const { return alerter_; }

private:
    void Progress(CProgBarUpdater* progress, const char* text, double percent);
    void EnsureWorkerQueue();
    // The all-workstations list read again and this computer's record put
    // among mine.
    void ListLocalWorkstationAsMine(const std::string& hostId);

    const CAppComponents components_;
    KyWorkQueue mainQueue_;
    const uint32_t uiThreadId_;
    std::atomic<bool> started_{false};
    std::atomic<bool> stopping_{false};
    CAlerter* alerter_ = nullptr;
    std::unique_ptr<CNetworkService> networkService_;
    WSList allWorkstations_;
    WSList myWorkstations_;
    std::unique_ptr<CConfigDocument> configDocument_;
    // Made by a successful start-up, deleted by the stop under the global
    // application lock.
    std::unique_ptr<CKyNodeManager> nodeManager_;
    // Made after the node manager (its hooks published while it exists),
    // discovery stopped by the stop, its units torn down and the whole
    // deleted by the shut-down once the worker has ended.
    std::unique_ptr<CSurfaceUnits> units_;
    // Made and started by a successful start-up, stopped by the stop on the
    // worker thread; the filtered output's object deleted by the shut-down.
    CSurfaceThreads threads_;
    // The units' hardware adapter, installed as the current one by a
    // successful start-up once the unit lists exist, and the control model's
    // root, built after it when no root is current; the shut-down deletes
    // the root (which the adapter lets go of) once the units are gone, then
    // uninstalls and deletes the adapter.
    std::unique_ptr<CSurfaceHWAdapter> adapter_;
    std::unique_ptr<CQV2Surface> root_;
    std::mutex firmwareMutex_;
    std::shared_ptr<CFirmwareUpdateManager> firmware_;
    // The worker queue 0 when no network service made one.
    std::unique_ptr<KyWorkerThread> worker_;
    int32_t workerStopSeq_ = -1;
    bool libraryStarted_ = false;
};
