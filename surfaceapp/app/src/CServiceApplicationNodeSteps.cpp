// The steps of focus changes and binding that the node manager and the
// command-set manager take, each through the one manager and nothing while
// there is none.
#include <memory>
#include <utility>

#include "platform/QLSLog.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/app/CServiceApplication.h"
#include "surfaceapp/node/CAppNodeLink.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyAppLock.h"

bool CServiceApplication::HasNodeManager()
{
    return CKyNodeManager::Instance() != nullptr;
}

void CServiceApplication::ApplicationChanging()
{
    KyScopedLock held(KyGlobalAppLock());
    if (CQV2User* user = CQV2UserList::Current())
        user->DetachAppSets(0);
}

void CServiceApplication::ReloadCommandSet(int32_t argument)
{
    KyScopedLock held(KyGlobalAppLock());
    if (CQV2User* user = CQV2UserList::Current())
        user->LoadAndApplyAppSet(user->FocusedAppInfo(), CQV2User::kAllSurfaces,
                                 (argument & 1) != 0 ? CQV2User::kLoadPosted : 0);
}

void CServiceApplication::AssignFocusedNode(const CPendingAppFocus& focus, const std::string&)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeManager* manager = CKyNodeManager::Instance();
    if (manager == nullptr)
        return;
    tERR status = 0;
    std::unique_ptr<CAppNodeLink> node = FindApplicationNode(focus.nodeId, status);
    if (node == nullptr) {
        QLS::Log(QLS::kTags<QLS::kInfo>, "KyNodeManager: no node %s (%d)", focus.nodeId, status);
        return;
    }
    if (CQV2User* user = CQV2UserList::Current())
        user->AssignNode(std::move(node), focus.app);
    else
        manager->AssignFocusedLink(std::move(node), focus.app);
}

void CServiceApplication::LoadApplicationCommandSet(const CPendingAppFocus& focus, const std::string&)
{
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->DeactivateFocusedNode();
    if (CQV2User* user = CQV2UserList::Current())
        user->LoadAndApplyAppSet(focus.app, CQV2User::kAllSurfaces, 0);
}

void CServiceApplication::NotifyAllSurfaces(int32_t code)
{
    CKyNodeManager::NotifyIfPresent(-1, code, 0, 0);
}

void CServiceApplication::DeactivateFocusedNode()
{
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->DeactivateFocusedNode();
}

void CServiceApplication::RemoveNodesOfHost(const tString& hostName)
{
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->RemoveNodesOfHost(hostName);
}

void CServiceApplication::ClearAllNodes()
{
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->ClearAll(false);
}
