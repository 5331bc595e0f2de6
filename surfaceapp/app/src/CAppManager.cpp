#include "surfaceapp/app/CAppManager.h"
#include "InputRouting.h"

#include <atomic>
#include <exception>
#include <utility>

#include "CColorGraderHostOfSurfaces.h"
#include "CEditControlUnitsOfSurfaces.h"
#include "CKeyCommandContextOfWorkstation.h"
#include "CSoftKeyAppSetStoreOfUser.h"
#include "CUnitChannelsOfSurfaces.h"
#include "CWheelModeCommandHostOfSurfaces.h"
#include "client/RazevManager.h"
#include "dof_comm/KyNodeService.h"
#include "framework/BonjORB.h"
#include "framework/KyDOFErrorReporter.h"
#include "framework/TransportTimeouts.h"
#include "platform/CKyRegistry.h"
#include "platform/CXCrashHandler.h"
#include "platform/KyFileTree.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "platform/KyTime.h"
#include "platform/QLSLog.h"
#include "surfaceapp/app/AppOutput.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/hardware/CFirmwareUpdateManager.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/model/CSurfaceModelEvents.h"
#include "surfaceapp/node/CNodeSection.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/screens/ComputerShift.h"
#include "surfaceapp/screens/LCDWindowMaker.h"
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"

namespace {

std::atomic<CAppManager*> g_manager{nullptr};
std::atomic<bool> g_networkAlertShown{false};

constexpr int32_t kLibraryPriority = 3;
constexpr uint32_t kLibraryRevision = 26;
// The search for the computer's own workstation: attempts one second apart,
// each reported at 30, 37, ... 93 percent.
constexpr int kLocalBindAttempts = 10;
constexpr int kLocalBindFirstPercent = 30;
constexpr int kLocalBindPercentStep = 7;
constexpr int32_t kLocalBindPauseMicroseconds = 1000 * 1000;
constexpr uint8_t kSearchCategory = 120;
constexpr uint8_t kWorkstationCategory = 125;

void OnTransportError(void*, int severity, const char* file, int line, const char* message)
{
    if (severity == 0)
        QLS::Log(QLS::kTags<QLS::kInfo, 134>, "%s:%d %s", file, line, message);
    else
        QLS::Log(QLS::kTags<QLS::kError, 134>, "%s:%d %s", file, line, message);
}

// The broker discovers on the adapter the "MulticastInterface" setting
// names by its MAC text; all adapters when it is empty or names none.
void ChooseMulticastInterface(KyDOF::BonjORB& broker)
{
    const std::string setting = CKyRegistry::FindStringEntry({"Discovery"}, "MulticastInterface");
    broker.SetInterface(setting.empty() ? 0 : broker.GetInterfaceIndex(setting));
}

// The nodes' view of the units in use; null withdraws it.
void GiveNodesTheUnits(std::shared_ptr<CUnitChannels> units)
{
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeManager* nodes = CKyNodeManager::Instance())
        nodes->SetUnits(std::move(units));
}

}  // namespace

CAppManager::CAppManager(CAppComponents components)
    : components_(std::move(components)),
      mainQueue_(
          "main thr work queue", [this](KyWorkQueue*) { WakeMainThread(); }, KyWorkQueue::kWakeByFunction),
      uiThreadId_(KyGetCurrentThreadId())
{
    g_manager.store(this);
}

CAppManager::~CAppManager()
{
    DestroyControlTree();
    if (worker_ && KyWorkQueue::GetQueue(0) == worker_.get())
        KyWorkQueue::SetQueue(0, nullptr);
    if (KyWorkQueue::GetQueue(1) == &mainQueue_)
        KyWorkQueue::SetQueue(1, nullptr);
    CAppManager* self = this;
    g_manager.compare_exchange_strong(self, nullptr);
}

CAppManager* CAppManager::Instance()
{
    return g_manager.load();
}

void CAppManager::Progress(CProgBarUpdater* progress, const char* text, double percent)
{
    if (progress != nullptr)
        progress->Update(text, percent);
}

bool CAppManager::Startup(CProgBarUpdater* progress, CAlerter* alerter)
{
    SetMainThreadId();
    KyWorkQueue::ClearCurrentCommandSlot();
    ArchiveCrashReport();
    alerter_ = alerter;
    mainQueue_.SetOwnerThreadId(KyGetCurrentThreadId());
    KyWorkQueue::SetQueue(1, &mainQueue_);
    KySleepMicroseconds(30 * 1000);

    Progress(progress, kProgressStarting, 5);
    StartWorkstationClient();
    if (components_.makeConfigDocument)
        configDocument_ = components_.makeConfigDocument();
    else
        AppNote("No configuration document in this build: settings are neither loaded nor saved");
    started_.store(StartDistributedObjects());
    Progress(progress, kProgressInitializing, 10);
    if (started_.load()) {
        KySleepMicroseconds(2 * 1000 * 1000);
    } else {
        KillOtherApplications();
        StartWorkstationClient();
        started_.store(StartDistributedObjects());
    }

    if (!started_.load()) {
        ShowNetworkFailureAlert();
    } else {
        if (CKyNodeManager::Instance() == nullptr) {
            // An application's command set is attached from the user's
            // folder; losing the focused node loads the current set again.
            nodeManager_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{
                StandardSectionMakers(), CQV2User::DefaultFolders().userSets, [] {
                    if (CQV2User* user = CQV2UserList::Current())
                        user->LoadAndApplyAppSet(user->FocusedAppInfo(), CQV2User::kAllSurfaces, CQV2User::kLoadPosted);
                }});
        }
        threads_.MakeBeforeUnits();
        units_ = std::make_unique<CSurfaceUnits>([this](const std::string& title, const std::string& heading,
                                                        const std::string& message, const std::string& button) {
            Alert(title, heading, message, {"", "", button}, nullptr, "", 0);
        });
        MakeHardwareAdapter();
        GiveNodesTheUnits(MakeUnitChannels(units_->MySurfaces()));
        CEditControlUnits::Publish(MakeEditControlUnits(units_->MySurfaces()));
        CColorGraderHost::Publish(MakeColorGraderHost(units_->MySurfaces()));
        CSoftKeyAppSetStore::Publish(MakeSoftKeyAppSetStore());
        // The personalities: one per unit type, made by the registry's
        // update when a unit of the type is first in use.
        SurfacePersonalityRegistry::Instance();
        SurfacePersonalityRegistry::SetWorkstationStep([this] {
            if (networkService_)
                networkService_->BindNextWorkstation();
        });
        RegisterUnitPersonalityCreators(units_->MySurfaces());
        // The control unit's screen, which sees the computer's Shift for
        // its touches.
        SetComputerShiftQuery(IsPublishedShiftHeld);
        InstallLCDWindowMaker();
        if (configDocument_)
            configDocument_->Load();
        Progress(progress, kProgressCreatingControls, 20);
        threads_.StartDeferredOutput();
        BuildControlTree();
        Progress(progress, kProgressUserParameters, 25);
        MakeCommandSetManager();
        StartInputFilter();
        Progress(progress, kProgressSearching, 28);
        BindLocalWorkstation(progress);
        threads_.StartWithUnits([units = units_.get()] { units->MySurfaces().SendBlinkSync(); });
        units_->StartDiscovery();
    }
    Progress(progress, kProgressComplete, 100);
    KySleepMicroseconds(1500 * 1000);
    return started_.load();
}

void CAppManager::MakeHardwareAdapter()
{
    auto adapter = std::make_unique<CQV2HWAdapter>();
    adapter->SetUnitList(&units_->MySurfaces());
    adapter->Init();
    CSurfaceHWAdapter::Install(adapter.get());
    adapter_ = std::move(adapter);
}

void CAppManager::MakeCommandSetManager()
{
    auto user = std::make_unique<CQV2User>(CQV2User::DefaultFolders(), CQV2User::DefaultEnvironment());
    if (!user->GetFolders().userSets.empty())
        CreateFolderTree(user->GetFolders().userSets);
    CQV2User& made = *user;
    CQV2UserList::SetCurrent(std::move(user));
    made.LoadDefaultAppSet(0);
}

void CAppManager::BuildControlTree()
{
    KyScopedLock held(KyGlobalAppLock());
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr) {
        // Its reset attaches it to the adapter installed above.
        root_ = std::make_unique<CQV2Surface>();
        root = root_.get();
        CQV2Surface::SetCurrent(root);
    }
    // A section's bank change reaches every surface of the node manager.
    CSurfaceModelEvents::SetSink(
        [](int32_t event, int32_t a, int32_t b) { CKyNodeManager::NotifyIfPresent(-1, event, a, b); });
    // A wheel's new mode reaches the personality of its unit type.
    CWheelModeMonitor::SetReporter([](uint32_t unitType, uint32_t wheel, uint32_t function) {
        if (SurfacePersonalityRegistry* registry = SurfacePersonalityRegistry::IfPresent())
            registry->GetPersonality(static_cast<int32_t>(unitType))
                ->SetWheelFunction(static_cast<int32_t>(wheel), static_cast<int32_t>(function));
    });
    // The wheel-mode commands light their keys and reach the transport
    // unit's personality and the focused node.
    CWheelModeCommandHost::Publish(MakeWheelModeCommandHost());
    // Keystroke commands read from command-set files reach the current
    // workstation.
    CQVKeyCommandContextCallback::Publish(std::make_shared<CKeyCommandContextOfWorkstation>());
    root->Refresh();
}

void CAppManager::DestroyControlTree()
{
    {
        KyScopedLock held(KyGlobalAppLock());
        CSurfaceModelEvents::SetSink({});
        CWheelModeMonitor::SetReporter({});
        CWheelModeCommandHost::Publish(nullptr);
        CQVKeyCommandContextCallback::Publish(nullptr);
        root_.reset();
    }
    if (adapter_) {
        if (&CSurfaceHWAdapter::Current() == adapter_.get())
            CSurfaceHWAdapter::Install(nullptr);
        adapter_.reset();
    }
}

bool CAppManager::StartDistributedObjects()
{
    KyDOFInstallErrorReporter(&OnTransportError, nullptr);
    KyDOF::BonjORB::Create();
    if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
        ChooseMulticastInterface(*broker);
    KyDOF::ReadTimeoutSettings();
    if (!libraryStarted_) {
        const tERR status = RazevManager::Initialize(kLibraryPriority, kLibraryRevision);
        // The library installs its own copy of the crash handler; the
        // program's keeps the fatal signals, so that one report is written,
        // by the handler that knows the program.
        CXCrashHandler::TakeBackSignals();
        if (status != 0) {
            AppNote("The protocol library did not start: status " + std::to_string(status));
            return false;
        }
        libraryStarted_ = true;
    }
    if (!networkService_) {
        if (components_.makeNetworkService) {
            try {
                networkService_ = components_.makeNetworkService();
            } catch (const std::exception& error) {
                AppNote(std::string("The network service did not start: ") + error.what());
                return false;
            } catch (...) {
                AppNote("The network service did not start");
                return false;
            }
        } else {
            AppNote("No network service in this build: workstations cannot reach this surface");
        }
    }
    EnsureWorkerQueue();
    return true;
}

void CAppManager::EnsureWorkerQueue()
{
    if (KyWorkQueue::GetQueue(0) != nullptr)
        return;
    worker_ = std::make_unique<KyWorkerThread>("QV Worker Thread");
    worker_->Start();
    KyWorkQueue::SetQueue(0, worker_.get());
}

void CAppManager::BindLocalWorkstation(CProgBarUpdater* progress)
{
    const std::string hostId = KyDOF::KyHostId();
    if (!networkService_) {
        AppNote("No workstation list and no network service in this build: the local workstation " + hostId +
                " is not bound");
        return;
    }
    for (int attempt = 0; attempt < kLocalBindAttempts; ++attempt) {
        const int32_t status = networkService_->BindLocalWorkstation(hostId);
        if (status == 0) {
            QLS::Log(QLS::kTags<QLS::kInfo, kWorkstationCategory>,
                     "Successfully added local workstation to \"my workstation\" list (bind succeeded) ...");
            ListLocalWorkstationAsMine(hostId);
            return;
        }
        // Found, but the bind failed: no further attempts.
        if (status != CNetworkService::kLocalWorkstationNotFound)
            return;
        QLS::Log(QLS::kTags<QLS::kInfo, kSearchCategory, kWorkstationCategory>,
                 "Couldn't find ourselves in workstation list or successfully bind (attempt %d) ...trying again...",
                 attempt + 1);
        Progress(progress, nullptr, kLocalBindFirstPercent + kLocalBindPercentStep * attempt);
        KySleepMicroseconds(kLocalBindPauseMicroseconds);
    }
}

void CAppManager::ShowNetworkFailureAlert()
{
    if (g_networkAlertShown.exchange(true))
        return;
    const bool retry = CanRetryNetworkStart();
    const std::string detail =
        retry ? "There was a problem with the current network configuration that could not be resolved.  Please "
                "check your network settings and connections and try again.  If that doesn't work, please quit and "
                "then restart your computer."
              : "There was a problem with the current network configuration that could not be resolved.  Please "
                "check your network settings and connections and try restarting the Deravu application.  If that "
                "doesn't work, please restart your computer.";
    Alert(
        "Network Configuration Alert", "RAZEV network services could not be started", detail,
        {retry ? "Try Again" : "", "", "Quit"}, [this](int button) { return Quit(button); }, "", 0);
}

void CAppManager::KillOtherApplications()
{
    BroadcastKillApplications("Wendrel");
    BroadcastKillApplications("RazevDiscovery");
}

bool CAppManager::Quit(int exitProcess)
{
    KillOtherApplications();
    if (exitProcess != 0)
        EndProcess(0);
    return false;
}

bool CAppManager::CanRetryNetworkStart()
{
    return true;
}

void CAppManager::Stop()
{
    stopping_.store(true);
    if (!started_.load())
        return;
    AppNote("Stopping on the worker thread");
    if (networkService_)
        networkService_->ReleaseLocalWorkstation();
    if (units_)
        units_->StopDiscovery();
    // No repeat, flush or blink synchronisation once the node and the units
    // begin to go; the worker queue still runs for the repeats' cancelling.
    threads_.Stop();
    {
        KyScopedLock held(KyGlobalAppLock());
        nodeManager_.reset();
        CQV2UserList::Clear();
    }
    if (configDocument_) {
        const int32_t status = configDocument_->Save();
        AppNote("Configuration saved: status " + std::to_string(status));
        configDocument_.reset();
    }
    // The worker queue ends after this command: what is still pending goes.
    KyWorkQueue* worker = KyWorkQueue::GetQueue(0);
    int32_t stopSeq = -1;
    if (worker != nullptr)
        worker->Stop(true, false, &stopSeq);
    if (networkService_)
        networkService_->SetStopSequence(stopSeq);
    workerStopSeq_ = stopSeq;
}

std::shared_ptr<CFirmwareUpdateManager> CAppManager::GetFirmwareUpdateManager()
{
    std::lock_guard<std::mutex> held(firmwareMutex_);
    if (!firmware_) {
        firmware_ = std::make_shared<CFirmwareUpdateManager>(CFirmwareUpdateManager::DefaultFolder(),
                                                             KyTickClock::MakeSteady());
        firmware_->SetSupportAddress(CKyRegistry::FindStringEntry({"Deravu"}, "SupportWebAddress"));
    }
    return firmware_;
}

void CAppManager::Shutdown()
{
    {
        // A run ends and its thread is joined while the units' links live.
        std::lock_guard<std::mutex> held(firmwareMutex_);
        if (firmware_)
            firmware_->Shutdown();
    }
    if (started_.load()) {
        int32_t seq = -1;
        KyWorkQueue::PostToQueue(std::make_shared<KyAutoWorkerCommand>([this] { Stop(); }), &seq, 0);
        if (KyWorkQueue* worker = KyWorkQueue::GetQueue(0))
            worker->WaitForCommand(seq);
        if (units_) {
            // The links' threads are joined while the worker queue their
            // helpers post to still exists: the teardown stages moved here
            // first, then every unit's; then nothing calls the hooks.
            mainQueue_.ProcessCommands();
            units_->DestroyAllSurfaces();
            GiveNodesTheUnits(nullptr);
            CEditControlUnits::Publish(nullptr);
            CColorGraderHost::Publish(nullptr);
            CSoftKeyAppSetStore::Publish(nullptr);
            UnregisterUnitPersonalityCreators();
            RemoveLCDWindowMaker();
            SetComputerShiftQuery({});
            units_.reset();
        }
        // The users of the unit lists are gone.
        SurfacePersonalityRegistry::SetWorkstationStep(nullptr);
        SurfacePersonalityRegistry::Delete();
        DestroyControlTree();
        threads_.DestroyFilteredOutput();
        networkService_.reset();
        if (worker_) {
            worker_->WaitForCommand(workerStopSeq_);
            worker_->Join();
            KyWorkQueue::SetQueue(0, nullptr);
            worker_.reset();
        }
        if (libraryStarted_) {
            RazevManager::Destroy();
            libraryStarted_ = false;
        }
        KyDOF::BonjORB::Destroy();
        KyDOFInstallErrorReporter(nullptr, nullptr);
        started_.store(false);
        CloseRemoteInjectionIndicator();
    }
}
