// The steps of focus changes and binding that the node manager takes, each
// through the one manager and nothing while there is none. The command-set
// document's share of these steps joins them here once it exists; until
// then the node manager names an application's command set itself.
#include "surfaceapp/app/CQVApplication.h"
#include "surfaceapp/node/CKyNodeManager.h"

bool CQVApplication::HasNodeManager()
{
    return CKyNodeManager::Instance() != nullptr;
}

void CQVApplication::AssignFocusedNode(const CPendingAppFocus& focus, const std::string&)
{
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->AssignFocusedNode(focus.app, focus.nodeId);
}

void CQVApplication::LoadApplicationCommandSet(const CPendingAppFocus&, const std::string&)
{
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->DeactivateFocusedNode();
}

void CQVApplication::NotifyAllSurfaces(int32_t code)
{
    CKyNodeManager::NotifyIfPresent(-1, code, 0, 0);
}

void CQVApplication::DeactivateFocusedNode()
{
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->DeactivateFocusedNode();
}

void CQVApplication::RemoveNodesOfHost(const tString& hostName)
{
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->RemoveNodesOfHost(hostName);
}

void CQVApplication::ClearAllNodes()
{
    if (CKyNodeManager* manager = CKyNodeManager::Instance())
        manager->ClearAll(false);
}
