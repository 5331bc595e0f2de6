// The command-set manager's environment in the running application: the
// network service's focus and announcement flag, the surface lock table, the
// transport unit's personality, the worker queue and the node manager, which
// takes the focused application's node.
#include <memory>
#include <utility>

#include "surfaceapp/app/CAppManager.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/node/CAppNodeLink.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/nodeinfo/CNodeInfoService.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/transport/TransportUnitPersonality.h"

CQV2User::Environment CQV2User::DefaultEnvironment()
{
    Environment environment;
    environment.focusedApplication = [] {
        CAppInfo app;
        if (const auto service = CNodeInfoService::Current())
            service->GetFocusedAppInfo(app);
        return app;
    };
    environment.setAnnouncing = [](bool on) { CCommandInternal::SetAnnouncing(on); };
    environment.restoreLocks = [] { CSurfaceLockTable::Get().RestoreLocks(); };
    environment.forgetApplication = [](const CAppInfo& app) {
        SurfacePersonalityRegistry* registry = SurfacePersonalityRegistry::IfPresent();
        if (registry == nullptr)
            return;
        if (const auto transport = std::dynamic_pointer_cast<TransportUnitPersonality>(
                registry->GetPersonality(TransportUnitPersonality::kUnitType)))
            transport->ForgetApplication(app);
    };
    environment.postToWorker = [](std::shared_ptr<KyWorkQueue::CCommand> command) {
        KyWorkQueue::PostToQueue(command, nullptr, 0);
    };
    environment.onWorkerThread = [] {
        const KyWorkQueue* worker = KyWorkQueue::GetQueue(0);
        return worker != nullptr && worker->IsOwnerThread();
    };
    environment.assignNode = [](std::unique_ptr<CAppNodeLink> node, const CAppInfo& app) {
        CKyNodeManager* nodes = CKyNodeManager::Instance();
        if (nodes == nullptr)
            return false;
        nodes->AssignFocusedLink(std::move(node), app);
        return true;
    };
    environment.reactivateFocusedNode = [] {
        if (CKyNodeManager* nodes = CKyNodeManager::Instance())
            if (CKyNodeQV2* focused = nodes->GetFocusedNode())
                focused->Activate();
    };
    environment.notifyAll = [](int32_t code) { CKyNodeManager::NotifyIfPresent(-1, code, 0, 0); };
    environment.alert = [](const std::string& title, const std::string& message,
                           const std::array<std::string, 3>& buttons) {
        CAppManager* manager = CAppManager::Instance();
        return manager != nullptr ? manager->Alert(title, message, "", buttons, nullptr, "", 0) : 0;
    };
    return environment;
}
