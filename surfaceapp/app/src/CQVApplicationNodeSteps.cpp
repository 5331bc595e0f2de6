// The steps of focus changes and binding that the node manager takes. No
// node manager exists in this build, so each does what the network service
// expects while there is none: binding is left alone, a focus change
// reaches no node and raises no node event. The command-set document's share
// of these steps would stay here, next to the node manager's, once both
// exist.
#include "surfaceapp/app/CQVApplication.h"

bool CQVApplication::HasNodeManager()
{
    return false;
}

void CQVApplication::AssignFocusedNode(const CPendingAppFocus&, const std::string&) {}

void CQVApplication::LoadApplicationCommandSet(const CPendingAppFocus&, const std::string&) {}

void CQVApplication::NotifyAllSurfaces(int32_t) {}

void CQVApplication::DeactivateFocusedNode() {}

void CQVApplication::RemoveNodesOfHost(const tString&) {}

void CQVApplication::ClearAllNodes() {}
