// The steps of focus changes and binding that the node manager and the
// command-set manager take, each through the one manager and nothing while
// there is none.
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/app/CServiceApplication.h"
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
        user->LoadCurrent(argument);
}

void CServiceApplication::AssignFocusedNode(const CPendingAppFocus& focus, const std::string&)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeManager* manager = CKyNodeManager::Instance();
    if (manager == nullptr)
        return;
    const auto assign = [&] { manager->AssignFocusedNode(focus.app, focus.nodeId); };
    if (CQV2User* user = CQV2UserList::Current())
        user->AssignNode(focus, assign);
    else
        assign();
}

void CServiceApplication::LoadApplicationCommandSet(const CPendingAppFocus& focus, const std::string&)
{
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->DeactivateFocusedNode();
    if (CQV2User* user = CQV2UserList::Current())
        user->LoadAndApplyAppSet(focus.app, QVApplication::kLoadForApplication, 0);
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
