// Placeholder bodies of the application node's registration, identity,
// AppSet, node-message and unassignment operations; each answers "not
// implemented" until the application node is written.
#include "protocol/nodes/DOF_KyAppNode.h"

#include "platform/KyUniqueId.h"

DOF_KyAppNode::DOF_KyAppNode(KyNodeClient& client) : DOF_KyNode(client)
{
    nodeId_ = static_cast<int32_t>(KyMakeUniqueId());
}

DOF_KyAppNode::~DOF_KyAppNode() = default;

int32_t DOF_KyAppNode::RegisterProcessor(KyProcessorLegacy&, uint64_t)
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::UnregisterProcessor(KyProcessorLegacy&)
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::UnregisterAllProcessors()
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::RegisterSurface(KySurfaceLegacy&, uint64_t)
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::UnregisterSurface(KySurfaceLegacy&)
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::UnregisterAllSurfaces()
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::GetContainedProcessors(std::vector<KyProcessorLegacy*>&)
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::GetContainedSurfaces(std::vector<KySurfaceLegacy*>&)
{
    return kNotImplemented;
}

int32_t DOF_KyAppNode::AttachToProcessorNode(std::shared_ptr<IDOF_KyNodeLocal>, const tString&, int32_t)
{
    return kNotImplemented;
}

int32_t DOF_KyAppNode::SetPersistenceID(const tString&)
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::SetSimpleFriendlyName(const tString&)
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::SetUserVisibleName(const tString&)
{
    return kNotImplemented;
}

int32_t DOF_KyAppNode::SetAppsetForSurface(const tString&, const tString&, const tString&)
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::ReadAppSetUID(const tString&, tString&)
{
    return kNotImplemented;
}

bool DOF_KyAppNode::FindPeerProxy(int32_t, std::shared_ptr<IDOF_KyNodeLocal>& proxy)
{
    proxy.reset();
    return false;
}

void DOF_KyAppNode::GetAttachedNodes(KyAttachedNodes& nodes)
{
    nodes.clear();
}

void DOF_KyAppNode::DoSendNotificationToSurfaceNode(int32_t) {}
void DOF_KyAppNode::DoSendNotificationToProcessorNode(int32_t) {}
void DOF_KyAppNode::SetBankingOffset(int32_t, int32_t) {}
void DOF_KyAppNode::PostRazevSettings(bool) {}
void DOF_KyAppNode::SendEventToAssignedNodes(int32_t, int32_t, int32_t) {}
void DOF_KyAppNode::SendRelMgrEventToAssignedNodes(int32_t, const DOF_RAZEV_Types::BackdoorSendData&, int32_t) {}
void DOF_KyAppNode::SendTestEventToAssignedNodes(const int32_t*) {}
void DOF_KyAppNode::NotifyAttributeChange(const AttributeChangeData&) {}
void DOF_KyAppNode::OnIntAttributeStored(int32_t, int32_t, int32_t) {}

void DOF_KyAppNode::PostPreferences(bool) {}
void DOF_KyAppNode::RaiseReserved3(int32_t, int32_t) {}
void DOF_KyAppNode::RaiseCommandProcThaw(const DOF_RAZEV_Types::BackdoorSendData&) {}
void DOF_KyAppNode::doNodeLevelAttributeChange(const DOF_RAZEV_Types::BackdoorSendData&) {}
void DOF_KyAppNode::RaiseNodeEvent(int32_t, int32_t, int32_t) {}
void DOF_KyAppNode::RaiseTestEvent(const DOF_RAZEV_Types::BackdoorSendData&) {}
void DOF_KyAppNode::ForwardRelMgrEvent(int32_t, const DOF_RAZEV_Types::BackdoorSendData&) {}

bool DOF_KyAppNode::UnassignAllProcessorsWithThisNodeId(int32_t, bool, bool)
{
    return false;
}
bool DOF_KyAppNode::UnassignAllSurfacesWithThisNodeId(int32_t, bool)
{
    return false;
}
bool DOF_KyAppNode::UnassignByPeerPersistenceId(const tString&, bool)
{
    return false;
}

int32_t DOF_KyAppNode::MarkTableAsRange(KyPrimitiveTableLegacy*)
{
    return kNotImplemented;
}
bool DOF_KyAppNode::ExpandPersistencePath(tString&, const tString&)
{
    return false;
}
bool DOF_KyAppNode::FindByPersistencePath(const std::vector<tString>&, size_t)
{
    return false;
}
int32_t DOF_KyAppNode::ReadWholeFile(const tString&, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    return kNotImplemented;
}
void DOF_KyAppNode::SetOnline(bool) {}
void DOF_KyAppNode::SetShuttingDown(bool) {}
int32_t DOF_KyAppNode::DisconnectAllPeers()
{
    return kNotImplemented;
}
bool DOF_KyAppNode::NodeIsFrozen()
{
    return IsFrozen();
}
void DOF_KyAppNode::StopPeriodicUpdates() {}
void DOF_KyAppNode::PropagatePeerLevel(int32_t) {}
