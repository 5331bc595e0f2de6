// ImplKyObject: the base of every implementation object of the library
// (processors, surfaces, controls, and the bare object of a group). It gives
// each one its attribute store, its entry in the process-wide handle table,
// its binding to the process's application node, and its list of assigned
// peers, and it builds the object's tRemoteHandleSpec.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "dof_comm/AttributeRecords.h"
#include "platform/KyLock.h"
#include "platform/TString.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyObjectCallLease.h"
#include "protocol/core/KyPeerList.h"
#include "protocol/core/KyRemoteHandle.h"
#include "protocol/core/KyStatus.h"

class DOF_KyAppNode;

class ImplKyObject : public KyAttributeImplOwner {
public:
    static constexpr uint32_t kStateAlive = 0xF00DF00D;
    static constexpr uint32_t kStateDestroying = 0xF00DBEEF;
    static constexpr uint32_t kStateDestroyed = 0xDEADBEEF;
    static constexpr int32_t kNoControlType = 18;
    // Store flags of processors, surfaces and controls, and of a group's
    // bare object.
    static constexpr uint32_t kObjectAttributeFlags = 0x19;
    static constexpr uint32_t kGroupAttributeFlags = 0x18;

    // attributeFlags: the construction flags of the attribute store.
    explicit ImplKyObject(uint32_t attributeFlags);
    ~ImplKyObject() override;
    ImplKyObject(const ImplKyObject&) = delete;
    ImplKyObject& operator=(const ImplKyObject&) = delete;

    // Slot 1: stores node and id unless both are the current ones, then
    // tells OnNodeChanged.
    virtual void SetNode(DOF_KyAppNode* node, uint32_t nodeId);
    // Slot 2: a notified change of the store, handed to the owner's
    // attribute-change handler; its answer, or KyStatus::kNotProvided.
    virtual int32_t OnAttributeChanged(const AttributeChangeData& change);
    // Slot 7: after every store of a number under a numeric key, with the
    // value it replaced (0 for a new key); nothing here.
    virtual void OnIntAttributeSet(int32_t key, int32_t value, int32_t previous);
    // Slots 10 and 11.
    virtual ImplKyObject* GetParentProcessor() { return nullptr; }
    virtual ImplKyObject* GetParentSurface() { return nullptr; }
    // Slots 12 and 13: find a missing node id or node; nothing here.
    virtual void ResolveNodeId() {}
    virtual void ResolveNode() {}
    // Slot 14: stores node and node id.
    virtual void OnNodeChanged(DOF_KyAppNode* node, uint32_t nodeId);
    // Slot 15: the lock that guards the peer list, when the object borrows
    // one (a control borrows its container's); null otherwise.
    virtual KyLock* GetObjectLock() { return nullptr; }

    // Node binding. With a node: the count rises and the object switches to
    // the node at once if it differs. With null: the count falls unless 0;
    // at 0 the node is cleared.
    void AttachNode(DOF_KyAppNode* node, uint32_t nodeId);
    void DetachNode() { AttachNode(nullptr, 0); }
    uint32_t GetNodeId();
    DOF_KyAppNode* GetNode();
    int32_t GetAttachmentCount() const { return m_attachments; }

    KyObjectHandle GetRemoteHandle() const { return m_handle; }
    // The handles of the processor and the surface that hold the object (a
    // control), empty for none. The object borrows the lock of the first
    // the handle table still names, and a lease for a call on the object
    // holds that one too (RazevHandleTable::LeaseForCall).
    KyObjectHandle GetParentProcessorHandle() const { return m_parentProcessorHandle.Load(); }
    KyObjectHandle GetParentSurfaceHandle() const { return m_parentSurfaceHandle.Load(); }
    // Releases the handle, so that the handle table finds the object no
    // more, then waits until the calls that other threads began through the
    // table (KyObjectCallLease) have returned. Every subclass's destructor
    // runs it first, before any of its parts goes; it runs once.
    void CloseToCalls();
    // Under the handle table's lock: a lease for a call, unless the object
    // is closing.
    bool LeaseForCall(KyObjectCallLease& lease);
    // Under the handle table's lock, while the table still names this
    // object: holds it for the call that lease serves on an object that
    // borrows its lock. A closing object is held too, for its destructor
    // waits only once the table names it no more.
    void LendForCall(KyObjectCallLease& lease);
    // Clears the remote handle; KyStatus::kNotInitialized (1) without a node
    // id, KyStatus::kBadRevision (2) when the handle table no longer knows the
    // handle; else 0 with node id, index and
    // serial.
    int32_t GetRemoteHandleSpec(tRemoteHandleSpec& spec);
    // Fields 1 to 3 from the node id and the handle, field 6 the member;
    // the handle is not checked.
    void MakeOwnHandleSpec(tRemoteHandleSpec& spec, int32_t member);

    // Assigned peers, in the order they were added; duplicates allowed.
    // All take the object's peer lock.
    int32_t AddPeer(int32_t nodeId, int32_t index, int32_t serial, const tString* name = nullptr);
    int32_t AddPeerBySpec(const tRemoteHandleSpec& spec, const tString* name = nullptr);
    int32_t RemovePeer(int32_t nodeId, int32_t index, int32_t serial);
    int32_t RemovePeerByName(const tString& name);
    int32_t RemovePeersOfNode(int32_t nodeId);
    int32_t RemovePeerAt(std::size_t position);
    int32_t ClearPeers();
    bool HasPeerNamed(const tString& name);
    void GetPeers(KyPeerList& out);
    // From a peer snapshot, calls call with the node and each peer's handle
    // (requester set), no lock held; nothing without a node id or a node.
    using PeerCall = std::function<void(DOF_KyAppNode& node, const tRemoteHandleSpec& peer)>;
    void CallPeers(const PeerCall& call);

    // Attributes of the object's own store.
    KyAttributes& Attributes() { return m_attributes; }
    // Attribute 13, 0 when absent; attribute 14, 18 when absent.
    int32_t GetObjectType();
    int32_t GetSpecificObjectType();
    // The store's status; value 0 (empty) when the store gives none.
    int32_t GetIntAttribute(int32_t key, int32_t& value);
    int32_t GetStringAttributeW(int32_t key, tString& value);
    int32_t GetStringAttributeW(const tString& key, tString& value);
    // One record per numeric-keyed entry of the store, in store order.
    void ListTransferableAttributes(std::vector<DOF_RAZEV_Types::OneFullAttributeW>& records);

    // The copies the store keeps of the identifying attributes.
    int32_t GetIdentifyingObjectType() const { return m_objectType; }
    int32_t GetIdentifyingControlType() const { return m_controlType; }
    const tString& GetFullPersistenceIDCopy() const { return m_fullPersistenceID; }
    const tString& GetFullFriendlyNameCopy() const { return m_fullFriendlyName; }
    const tString& GetFullUserVisibleNameCopy() const { return m_fullUserVisibleName; }
    const tString& GetFullInternalNameCopy() const { return m_fullInternalName; }

    // The client-side object whose attribute-change handler slot 2 calls (a
    // group's bare object sets it; not owned).
    void SetOwner(KyAttributeChangeHandler* owner) { m_owner = owner; }

    uint32_t GetState() const { return m_state; }

    // The store's owner hooks.
    void NotifyAttributeChange(const AttributeChangeData& change) override;
    void OnIntAttributeStored(int32_t key, int32_t value, int32_t previous) override;
    void SetIdentifyingObjectType(int32_t objectType) override;
    void SetIdentifyingText(int32_t key, const tString& text) override;

protected:
    void SetState(uint32_t state) { m_state = state; }
    void StoreParentProcessorHandle(KyObjectHandle handle) { m_parentProcessorHandle.Store(handle); }
    void StoreParentSurfaceHandle(KyObjectHandle handle) { m_parentSurfaceHandle.Store(handle); }
    void SetIdentifyingControlType(int32_t controlType) { m_controlType = controlType; }
    // Makes this object the owner of its store (after the subclass is built).
    void OwnAttributeStore() { m_attributes.SetImplKyObject(this); }

private:
    friend class KyObjectCallLease;
    KyLock& PeerLock();
    // The own peer lock, made by the first thread that asks (the process's
    // spare one when the heap has no room for it).
    KyLock& OwnPeerLock();
    // A lease given back: the count falls and a closing destructor wakes.
    void EndCall();

    uint32_t m_state = kStateAlive;
    KyAttributes m_attributes;
    int32_t m_objectType = 0;
    int32_t m_controlType = kNoControlType;
    tString m_fullPersistenceID;
    tString m_fullFriendlyName;
    tString m_fullUserVisibleName;
    tString m_fullInternalName;
    KyObjectHandle m_handle;
    uint32_t m_handleTable = 0;  // which of the process's tables holds it
    // Set by the client's thread, read by the table's leases on receive
    // threads: atomic words, made before the object enters the table.
    KyAtomicObjectHandle m_parentProcessorHandle;
    KyAtomicObjectHandle m_parentSurfaceHandle;
    // Calls under way through the handle table; closed once the handle is
    // released (both written under the table's lock, read by the closing
    // destructor).
    std::atomic<int32_t> m_callsUnderWay{0};
    std::atomic<bool> m_closedToCalls{false};
    // Guarded by PeerLock(), which is the borrowed object lock or the own
    // peer lock as the subclass decides at run time: no single lock to name
    // here.
    std::vector<KyPeerEntry> m_peers;
    // Guards the peers of an object that borrows no lock (processors,
    // surfaces, groups, a control outside a container). Nothing is called
    // while it is held. Made at its first use (OwnPeerLock): a control in a
    // container never needs it, and a lock is the larger part of an object.
    std::atomic<KyLock*> m_peerLock{nullptr};
    KyAttributeChangeHandler* m_owner = nullptr;
    // Read by remote calls on receive threads while the owner's thread
    // binds or unbinds the object.
    std::atomic<DOF_KyAppNode*> m_node{nullptr};
    std::atomic<uint32_t> m_nodeId{0};
    int32_t m_attachments = 0;
};
