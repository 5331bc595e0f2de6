/*
 * Attaches a local surface node to a remote processor node in two steps, first the remote
 * acceptance and then the local peer link, and fetches AppSet bytes through the same proxy.
 */
#include "protocol/api/KyNodeBrowserLegacy.h"

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/SendRecords.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyAttributes.h"

KyNodeBrowserLegacy::KyNodeBrowserLegacy(std::shared_ptr<IDOF_KyNodeLocal> proxy) : proxy_(std::move(proxy)) {}

KyNodeBrowserLegacy::~KyNodeBrowserLegacy() = default;

const std::string& KyNodeBrowserLegacy::GetServiceName() const
{
    return proxy_->GetInstanceName();
}

int32_t KyNodeBrowserLegacy::AttachToNode(KyNodeLegacy& node, const std::string& className, const std::string& typeName)
{
    DOF_KyAppNode& own = node.GetAppNode();
    tString tuid;
    tString persistenceId;
    own.GetStringAttributeByIntW(kATR_TUID, tuid);
    own.GetStringAttributeByIntW(kATR_SimplePersistenceID, persistenceId);
    std::string processorInstance;
    tString processorPersistenceId;
    int32_t processorNodeId = 0;
    const int32_t status = proxy_->AttachToNode(own.GetInstanceName(), tuid, persistenceId, own.GetNodeId(), className,
                                                typeName, processorInstance, processorPersistenceId, processorNodeId);
    // A refusal ends here, before the local node is given the proxy as its peer.
    if (status != 0)
        return status;
    return own.AttachToProcessorNode(proxy_, processorPersistenceId, processorNodeId);
}

int32_t KyNodeBrowserLegacy::checkAppset(const tString& className, const tString& path, std::vector<uint8_t>& bytes)
{
    tString uid;
    // An unreadable file is no error: the request still goes out, with an empty UID.
    if (DOF_KyAppNode::ReadAppSetUID(path, uid) != 0)
        uid.clear();
    DOF_RAZEV_Types::Type1SendData request;
    request.texts[0] = className;
    request.texts[1] = uid;
    // Emptied first, so the caller's old bytes can't pass for the remote node's file when the UIDs
    // are equal and none come back.
    bytes.clear();
    return proxy_->RemoteSendType3(KyDOF::Node::Handle{}, request, bytes);
}
