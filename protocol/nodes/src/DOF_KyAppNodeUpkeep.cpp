// The application node's upkeep of its peers: heartbeats, time stamps,
// reaping of silent peers and the connection test of a new attached node.
#include <exception>
#include <stdexcept>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyNodeAttributeIds.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeDispatchGuard.h"
#include "protocol/nodes/KyReapTimeout.h"

namespace {

constexpr int32_t kTestConnectionCommand = 12;
constexpr int32_t kTestConnectionAttempts = 2;
// IsSilent divides by this to compare whole seconds.
constexpr int64_t kMicrosecondsPerSecond = 1000000;

}  // namespace

tString DOF_KyAppNode::SimplePersistenceId() const
{
    tString id;
    Attributes().GetSimplePersistenceID(id);
    return id;
}

// Only sets the flag that SendHeartbeat tests on each call. Attaching to a processor node turns it
// on.
void DOF_KyAppNode::EnableHeartbeat(bool enable)
{
    heartbeat_.store(enable);
}

// A surface node signals its one processor node, a processor node all its attached nodes. While
// the kind is undecided nothing is sent.
void DOF_KyAppNode::SendHeartbeat()
{
    if (!heartbeat_.load())
        return;
    const int32_t kind = GetNodeKind();
    if (kind == kKindSurface) {
        std::shared_ptr<IDOF_KyNodeLocal> proxy;
        int32_t peerNodeId = 0;
        {
            // Proxy and id are read under one hold, so both belong to the same attach. The copied
            // pointer keeps the proxy alive during the remote call, which runs without the lock
            // even if another attach swaps the member.
            KyScopedLock hold(peerLock_);
            proxy = peerProxy_;
            peerNodeId = peerNodeId_;
        }
        // The id test matters as much as the null test: ReapPeerProcessorNode leaves the proxy in
        // place and only zeroes the id, and this is what stops heartbeats to a reaped peer.
        if (proxy == nullptr || peerNodeId == 0)
            return;
        try {
            proxy->KeepAlive(nodeId_);
        } catch (...) {
            // A heartbeat that cannot go is the reaping's business.
        }
    } else if (kind == kKindProcessor) {
        // On a copy, so the peer lock is not held across the calls.
        CallAttachedNodes("SendHeartbeat", [this](IDOF_KyNodeLocal& proxy) { proxy.KeepAlive(nodeId_); });
    }
}

// Renews the time stamp that IsSilent later judges. The time is read before waiting for the lock,
// so a long wait does not make the peer look fresher than it is. On a processor node an id that is
// not in the list changes nothing.
void DOF_KyAppNode::TouchPeer(int32_t nodeId)
{
    const KyTime now = KyReapTimeout::Now();
    KyScopedLock hold(peerLock_);
    const int32_t kind = GetNodeKind();
    if (kind == kKindProcessor) {
        for (KyAttachedNode& node : attachedNodes_) {
            if (node.nodeId == nodeId) {
                node.lastHeard = now;
                break;
            }
        }
    } else if (kind == kKindSurface) {
        peerLastHeard_ = now;  // whoever sent it
    }
}

// Starts the silence of every known peer again from now, so each has the full timeout ahead of it
// before it can be reaped.
void DOF_KyAppNode::ResetPeerTimeStamps()
{
    const KyTime now = KyReapTimeout::Now();
    KyScopedLock hold(peerLock_);
    const int32_t kind = GetNodeKind();
    if (kind == kKindProcessor) {
        for (KyAttachedNode& node : attachedNodes_)
            node.lastHeard = now;
    } else if (kind == kKindSurface) {
        peerLastHeard_ = now;
    }
}

uint32_t DOF_KyAppNode::SetReapTimeout(uint32_t milliseconds)
{
    return KyReapTimeout::Set(milliseconds);
}

uint32_t DOF_KyAppNode::GetReapTimeout()
{
    return KyReapTimeout::GetMilliseconds();
}

// Both sides are cut to whole seconds before they are compared. With a timeout of 2500000
// microseconds the limit is 2: a silence of 1999999 gives 1 and is not silent, 2000000 gives 2 and
// is. A stamp marked forever counts as no silence at all. A stamp newer than now gives a negative
// silence, which stays below a positive limit.
bool DOF_KyAppNode::IsSilent(const KyTime& lastHeard, const KyTime& now)
{
    const int64_t silence = (lastHeard.forever || now.forever) ? 0 : now.microseconds - lastHeard.microseconds;
    return silence / kMicrosecondsPerSecond >= KyReapTimeout::Get().microseconds / kMicrosecondsPerSecond;
}

void DOF_KyAppNode::ReapSilentPeers()
{
    // Read once and handed down, so all peers of one pass are judged against the same moment.
    const KyTime now = KyReapTimeout::Now();
    const int32_t kind = GetNodeKind();
    if (kind == kKindProcessor)
        ReapAttachedSurfaceNodes(now);
    else if (kind == kKindSurface)
        ReapPeerProcessorNode(now);
}

// Takes one node off the list and does the work that follows from it. With silentAt null the node
// goes unconditionally; otherwise only if it is still silent at that time. True means this call
// removed the entry, so of two threads dropping the same node only one goes on to the follow-up
// work.
bool DOF_KyAppNode::DropAttachedNode(int32_t nodeId, const KyTime* silentAt, bool underDispatch)
{
    bool removed = false;
    bool emptied = false;
    {
        KyScopedLock hold(peerLock_);
        for (auto it = attachedNodes_.begin(); it != attachedNodes_.end(); ++it) {
            if (it->nodeId == nodeId) {
                // Test and erase share one hold of the lock, so TouchPeer cannot renew the stamp
                // between them.
                removed = silentAt == nullptr || IsSilent(it->lastHeard, *silentAt);
                if (removed)
                    attachedNodes_.erase(it);
                // Leaving the loop is required after the erase, which invalidates the iterator.
                break;
            }
        }
        // Decided under the lock and only after a removal, so a call that finds the list already
        // empty does not report the last node gone again.
        emptied = removed && attachedNodes_.empty();
    }
    if (!removed)
        return false;
    // Multicast off and attribute 97 := 0 after the peer lock: the change
    // runs the attribute hooks, which must not run under it.
    if (emptied)
        OnLastAttachedNodeGone();
    // The guard is taken only after the peer lock is released, so this function never waits for it
    // while holding the peer lock.
    if (underDispatch) {
        KyNodeDispatchGuard dispatch(*this);
        RemoveAttachedNode(nodeId, false);
    } else {
        RemoveAttachedNode(nodeId, false);
    }
    return true;
}

void DOF_KyAppNode::ReapAttachedSurfaceNodes(const KyTime& now)
{
    // The copy also holds the proxies. An entry erased by DropAttachedNode therefore does not end
    // its proxy under the peer lock; the copy's reference outlives that.
    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    const tString self = SimplePersistenceId();
    for (const KyAttachedNode& node : nodes) {
        // A first sieve on the copied stamps; DropAttachedNode makes the binding decision on the
        // live entry.
        if (!IsSilent(node.lastHeard, now))
            continue;
        try {
            // Unless a heartbeat came in since the copy was taken.
            if (!DropAttachedNode(node.nodeId, &now, true))
                continue;
            QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: %S reaped attached surface node, unique id: %X, pers id: %S", self,
                     node.nodeId, node.persistenceId);
        } catch (...) {
            QLS::Log(QLS::kTags<QLS::kError>,
                     "RAZEV: %S was unable to reap attached surface node, unique id: %X, pers id: %S", self,
                     node.nodeId, node.persistenceId);
        }
    }
}

void DOF_KyAppNode::ReapPeerProcessorNode(const KyTime& now)
{
    int32_t oldNodeId = 0;
    tString oldPersistenceId;
    {
        KyScopedLock hold(peerLock_);
        // Id 0 means there is no peer. Since the id is zeroed under the same hold, a second pass
        // returns here and the client hears of the loss once.
        if (peerNodeId_ == 0 || !IsSilent(peerLastHeard_, now))
            return;
        // Kept because the unassignment and the log lines below need the old identity after the
        // members are cleared.
        oldNodeId = peerNodeId_;
        oldPersistenceId = peerPersistenceId_;
        peerThird_.clear();
        peerPersistenceId_.clear();
        peerNodeId_ = 0;
        peerLastHeard_ = now;
        // The peer proxy stays until the next attach replaces it.
    }
    const tString self = SimplePersistenceId();
    // The order counts: the attribute is zeroed and the old node's surfaces are unassigned before
    // the client event, so the client's handler runs after both steps.
    try {
        // Attribute 96 after the peer lock: its notification goes to peers.
        Attributes().SetAttribute2(kATR_PeerNodeId, 0, true);
        UnassignAllSurfacesWithThisNodeId(oldNodeId, false);
        QLS::Log(QLS::kTags<QLS::kInfo>, "node->OnCallback( kEVT_Unassignment ) crb node: 0x%x", this);
        const int32_t answer = RaiseClientEvent(kEVT_Unassignment, 0);
        QLS::Log(QLS::kTags<QLS::kInfo>, "return status: %d", answer);
        QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: %S reaped attached processor node, unique ID: %X, pers id: %S", self,
                 oldNodeId, oldPersistenceId);
    } catch (...) {
        QLS::Log(QLS::kTags<QLS::kError>,
                 "RAZEV: %S unable to reap attached processor node, unique ID: %X, pers id: %S", self, oldNodeId,
                 oldPersistenceId);
    }
}

// Answers 0 as soon as one node with this TUID replies with 0. kNotInThisState comes back when no
// node matches or when every attempt threw; otherwise it is the last status received, so a status
// of 5 followed by an exception gives 5.
int32_t DOF_KyAppNode::testConnection(const tString& tuid)
{
    int32_t result = KyStatus::kNotInThisState;
    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    for (const KyAttachedNode& node : nodes) {
        if (node.tuid != tuid)
            continue;
        // The second attempt is made only if the first threw or gave a nonzero status. Each
        // further node with the same TUID gets its own two attempts.
        for (int32_t attempt = 1; attempt <= kTestConnectionAttempts && result != 0; ++attempt) {
            try {
                // Thrown so that a missing proxy takes the same logging and retry path as a failed
                // call.
                if (node.proxy == nullptr)
                    throw std::runtime_error("no proxy");
                DOF_RAZEV_Types::BackdoorReplyData reply;
                const KyDispatchReleased released;
                result = node.proxy->SendNodeMessageWithReply(kTestConnectionCommand, {}, reply);
                QLS::Log(QLS::kTags<QLS::kInfo>, "DOF_KyAppNode::testConnection() attempt:%d  status:%d", attempt,
                         result);
            } catch (...) {
                QLS::Log(QLS::kTags<QLS::kError>,
                         "\n\n   ====>> DOF_KyAppNode::testConnection() EXCEPTION!!!!,  RETRYING:%s\n\n",
                         attempt < kTestConnectionAttempts ? "YES" : "NO");
            }
        }
        if (result == 0)
            break;
    }
    return result;
}
