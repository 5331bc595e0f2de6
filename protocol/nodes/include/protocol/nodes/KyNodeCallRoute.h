// KyNodeCallRoute: the routing that every member of the node call
// redirector (DOF_NodeCallRedirector, generated from the node interface's
// description) shares: whether a handle names this node, the call lease on a
// local object, the peer's proxy, the failure of a peer call and the
// disconnection that follows it. It keeps no state between calls and takes
// no lock of its own; any number of threads run members at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/NodeTypes.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyObjectCallLease.h"
#include "protocol/core/RazevHandleTable.h"
#include "protocol/nodes/KyRedirectorOwner.h"

class KyNodeUpdates;

// What a member writes when its peer call raises: an Info line before the
// exception line (or none), the exception line (Error), and the member's name
// for the disconnection.
struct KyPeerCallFailure {
    const char* note;
    const char* exception;
    const char* member;
};

// The object of a handle in this process, leased for the call: it stays
// alive until this goes. Found only when the handle table holds a live object
// at the handle's index and serial and the object derives from Ops.
template <class Ops>
class KyLeasedLocalObject {
public:
    explicit KyLeasedLocalObject(const DOF_RAZEV_Types::tRemoteHandleSpec& handle)
    {
        RazevHandleTable::LeaseForCall({handle.objectKeyA, handle.objectKeyB}, lease_);
        if (lease_)
            ops_ = dynamic_cast<Ops*>(lease_.Get());
        if (ops_ == nullptr)
            lease_.Release();
    }
    int32_t Found() const { return ops_ != nullptr ? 1 : 0; }
    Ops* operator->() const { return ops_; }
    ImplKyObject* Object() const { return lease_.Get(); }
    // The object as a further class (a control's kind), or null.
    template <class Kind>
    Kind* As() const
    {
        return dynamic_cast<Kind*>(lease_.Get());
    }
    // The object's address as the routing line prints it (0 when not found).
    uint32_t Address() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ops_)); }

private:
    KyObjectCallLease lease_;
    Ops* ops_ = nullptr;
};

// The shared side of the remote-call lock, held by the members marked with
// the batch lock around their local path, on every way out: asked of the
// process (KyNodeUpdates), which holds nothing while it has no batch manager.
class KyRemoteCallSharedSide {
public:
    KyRemoteCallSharedSide();
    ~KyRemoteCallSharedSide();
    KyRemoteCallSharedSide(const KyRemoteCallSharedSide&) = delete;
    KyRemoteCallSharedSide& operator=(const KyRemoteCallSharedSide&) = delete;

private:
    KyNodeUpdates* taken_ = nullptr;  // the side it took, to give back
};

// The attribute reads of any object (node methods 24, 26, 27 and 33): 0
// whenever the object was found, whatever its store held.
namespace KyLocalObjectReads {
int32_t GetStringAttributeW(ImplKyObject& object, int32_t key, KyDOF::Node::Text& value);
int32_t GetStringAttributeW(ImplKyObject& object, const KyDOF::Node::Text& key, KyDOF::Node::Text& value);
int32_t GetIntAttribute(ImplKyObject& object, int32_t key, int32_t& value);
// The whole store in the chunked format; flag: the marshalling flag (not 0).
int32_t MarshalToOctetStream(ImplKyObject& object, KyDOF::Node::Bytes& bytes, int32_t flag);
}  // namespace KyLocalObjectReads

class KyNodeCallRoute {
public:
    // Any exception during a peer call, in every family.
    static constexpr int32_t kKindProcessorNode = 1;
    static constexpr int32_t kKindSurfaceNode = 2;

    // The redirector of a node object (its application node answers as owner).
    explicit KyNodeCallRoute(DOF_KyNode& node);
    // The redirector of another owner (not owned; outlives the redirector).
    explicit KyNodeCallRoute(KyRedirectorOwner& owner);
    KyNodeCallRoute(const KyNodeCallRoute&) = delete;
    KyNodeCallRoute& operator=(const KyNodeCallRoute&) = delete;

    // The id of this node, set once while the application node is built.
    void SetNodeID(int32_t id) { nodeID_.store(id); }
    int32_t GetNodeID() const { return nodeID_.load(); }
    // The copy of the application node's online mark (true from the start).
    void SetNodeOnline(bool online) { nodeOnline_.store(online); }
    bool IsNodeOnline() const { return nodeOnline_.load(); }

    // Drops what ties this node to a remote node after a failed call; nothing
    // while the node is offline.
    void DisconnectFromThisRemoteNode(unsigned int remoteNodeID, const char* operationName);

protected:
    bool IsLocal(const DOF_RAZEV_Types::tRemoteHandleSpec& handle) const { return handle.nodeId == nodeID_.load(); }
    // The owner as the log lines print it.
    uint32_t OwnerWord() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&owner_)); }
    bool FindPeer(int32_t nodeId, std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy);
    // The proxy to call, after the owner's look at the call.
    KyDOF::Node::IDOF_KyNode& PeerToCall(int32_t nodeId, KyDOF::Node::IDOF_KyNode& proxy);
    // Logs the failure and disconnects from the node.
    void PeerCallRaised(int32_t nodeId, const KyPeerCallFailure& failure);

private:
    std::unique_ptr<KyRedirectorOwner> ownOwner_;
    KyRedirectorOwner& owner_;
    std::atomic<int32_t> nodeID_{0};
    std::atomic<bool> nodeOnline_{true};
};
