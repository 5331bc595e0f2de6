/*
 * Guards a node's calls to its peers and handles the ones that fail. A caller looks a peer up with
 * FindPeer, makes the call on what PeerToCall returns, and reports an exception through
 * PeerCallRaised, which logs it and unassigns the peer. What a route needs to know of its node it
 * asks of a KyRedirectorOwner.
 */
#include "protocol/nodes/KyNodeCallRoute.h"

#include "platform/QLSLog.h"
#include "protocol/nodes/KyNodeUpdates.h"

KyRemoteCallSharedSide::KyRemoteCallSharedSide()
{
    // The updates object is remembered in taken_ only when the take succeeded, so the destructor
    // gives back to that same object even if another has been installed since.
    KyNodeUpdates* updates = KyInstalledNodeUpdates();
    if (updates != nullptr && updates->TakeRemoteCallShared())
        taken_ = updates;
}

KyRemoteCallSharedSide::~KyRemoteCallSharedSide()
{
    if (taken_ != nullptr)
        taken_->GiveRemoteCallShared();
}

namespace KyLocalObjectReads {

int32_t GetStringAttributeW(ImplKyObject& object, int32_t key, KyDOF::Node::Text& value)
{
    object.GetStringAttributeW(key, value);
    return 0;
}

int32_t GetStringAttributeW(ImplKyObject& object, const KyDOF::Node::Text& key, KyDOF::Node::Text& value)
{
    object.GetStringAttributeW(key, value);
    return 0;
}

int32_t GetIntAttribute(ImplKyObject& object, int32_t key, int32_t& value)
{
    object.GetIntAttribute(key, value);
    return 0;
}

int32_t MarshalToOctetStream(ImplKyObject& object, KyDOF::Node::Bytes& bytes, int32_t flag)
{
    object.Attributes().MarshalToOctetStream(bytes, flag != 0);
    return 0;
}

}  // namespace KyLocalObjectReads

// owner_ refers to the object ownOwner_ holds, so ownOwner_ has to be initialized first; that
// order follows the member declarations.
KyNodeCallRoute::KyNodeCallRoute(DOF_KyNode& node) : ownOwner_(KyMakeAppNodeRedirectorOwner(node)), owner_(*ownOwner_)
{}

// Here ownOwner_ stays empty and the caller's owner must outlive the route.
KyNodeCallRoute::KyNodeCallRoute(KyRedirectorOwner& owner) : owner_(owner) {}

bool KyNodeCallRoute::FindPeer(int32_t nodeId, std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy)
{
    return owner_.FindPeerProxy(nodeId, proxy) && proxy != nullptr;
}

KyDOF::Node::IDOF_KyNode& KyNodeCallRoute::PeerToCall(int32_t nodeId, KyDOF::Node::IDOF_KyNode& proxy)
{
    // The owner hears of the call before the caller can use the returned reference.
    owner_.BeforePeerCall(nodeId);
    return proxy;
}

void KyNodeCallRoute::PeerCallRaised(int32_t nodeId, const KyPeerCallFailure& failure)
{
    if (failure.note != nullptr)
        QLS::Log(QLS::kTags<QLS::kInfo>, failure.note);
    QLS::Log(QLS::kTags<QLS::kError>, failure.exception);
    DisconnectFromThisRemoteNode(static_cast<unsigned int>(nodeId), failure.member);
}

void KyNodeCallRoute::DisconnectFromThisRemoteNode(unsigned int remoteNodeID, const char* operationName)
{
    // While the node is not online, a failed call unassigns nothing.
    if (!nodeOnline_.load())
        return;
    QLS::Log(QLS::kTags<QLS::kUltraVerbose, QLS::kError>, "%s node = 0x%x, rnid: 0x%x",
             "void DOF_NodeCallRedirector::DisconnectFromThisRemoteNode(unsigned int, const char*)", OwnerWord(),
             remoteNodeID);
    KyLogCallDepthGuard scope;
    QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: ----------- FAILED %s, DISCONNECTING -----------", operationName);
    const int32_t nodeId = static_cast<int32_t>(remoteNodeID);
    // The node's own kind decides what is unassigned; a node of another kind only logs the
    // failure.
    switch (owner_.GetNodeKind()) {
        case kKindProcessorNode:
            owner_.UnassignAllProcessorsWithThisNodeId(nodeId);
            break;
        case kKindSurfaceNode:
            owner_.UnassignAllSurfacesWithThisNodeId(nodeId);
            break;
        default:
            break;
    }
}
