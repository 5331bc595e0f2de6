// DOF_KyNodeBrowser: the server side of the node-browser interface: lists
// the node's processors and surfaces, attaches and detaches surface nodes,
// carries data blocks, notifications and node messages between the two
// sides' clients, freezes and thaws the node's surfaces, takes heartbeats and
// tells who runs the node. Abstract: DOF_KyAppNode supplies the pure slots.
//
// How the generated interfaces are answered: the generated targets derive
// virtually from the targets they extend (KyNodeOperations from
// KyNodeBrowserOperations from KyAttributeOperations), and every
// level of the chain stub keeps its own target pointer, so no stub casts a
// base pointer down. DOF_KyAttribute answers the attribute methods, this
// class the node-browser methods, DOF_KyNode the node methods, each
// deriving (virtually) from its own generated target. The overrides below
// carry the names of the generated interface; where the operation is known
// by another name in the node (RemoveAttachedNode, SyncAndThaw, ...), the
// override calls it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/NodeBrowserInterface.h"
#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "platform/KyTime.h"
#include "platform/TString.h"
#include "protocol/nodes/DOF_KyCommonAttributeAccess.h"
#include "protocol/nodes/KyNodeClient.h"
#include "protocol/nodes/KyRegisteredContainers.h"

class IDOF_KyNodeLocal;
class ImplKyObject;

// A registered processor or surface: the registrant is a
// KyRegisteredProcessor or a KyRegisteredSurface (the list says which), the
// implementation its RegisteredObject; index and serial are the two object
// numbers of its handle. The node owns the record, not the objects.
struct KyRegisteredObject {
    KyRegisteredContainer* registrant = nullptr;
    ImplKyObject* implementation = nullptr;
    uint32_t index = 0;
    uint32_t serial = 0;
};

// One surface node attached to this (processor) node. The proxy is shared
// with the copies that GetAttachedNodes hands out, so a copy in use keeps it
// alive after its record went.
struct KyAttachedNode {
    tString tuid;
    tString persistenceId;
    tString third;  // always empty
    int32_t nodeId = 0;
    std::shared_ptr<IDOF_KyNodeLocal> proxy;
    KyTime lastHeard;
};
using KyAttachedNodes = std::vector<KyAttachedNode>;

class DOF_KyNodeBrowser : public DOF_KyCommonAttributeAccess, public virtual KyNodeBrowserOperations {
public:
    // Node kinds.
    static constexpr int32_t kKindUndecided = 0;
    static constexpr int32_t kKindProcessor = 1;
    static constexpr int32_t kKindSurface = 2;

    // Client node events raised here.
    static constexpr int32_t kEVT_Sync = 0;
    static constexpr int32_t kEVT_Frozen = 4;
    static constexpr int32_t kEVT_Thawed = 6;
    static constexpr int32_t kEVT_NODE_SurfaceSendingData = 18;
    static constexpr int32_t kEVT_NODE_SurfaceRequestingData = 19;
    static constexpr int32_t kEVT_NODE_ProcessorSendingData = 20;
    static constexpr int32_t kEVT_NODE_ProcessorRequestingData = 21;
    static constexpr int32_t kEVT_NODE_SurfaceID = 48;
    static constexpr int32_t kEVT_MeterInfoChanged = 64;

    explicit DOF_KyNodeBrowser(KyNodeClient& client);
    ~DOF_KyNodeBrowser() override;

    // ---- Slots 17-37: operations of DOF_KyAppNode (pure here but
    // WithdrawService, which DOF_KyNode fills) ----
    virtual void GetAttachedNodes(KyAttachedNodes& nodes) = 0;
    virtual bool UnassignAllProcessorsWithThisNodeId(int32_t nodeId, bool flag, bool wait) = 0;
    virtual void SetOnline(bool online) = 0;
    virtual void SetShuttingDown(bool shuttingDown) = 0;
    virtual int32_t DisconnectAllPeers() = 0;
    virtual void TouchPeer(int32_t nodeId) = 0;
    virtual bool NodeIsFrozen() = 0;
    virtual void DoSendAllTables(const tString& tuid) = 0;
    virtual void DoSendKnobMapSets(const tString& tuid, int32_t mode) = 0;
    virtual void RemoteSetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter) = 0;
    virtual void RemoteSetAllMeterInfo() = 0;
    virtual void EnableHeartbeat(bool enable) = 0;
    virtual void PostPreferences(bool flag) = 0;
    virtual void RaiseReserved3(int32_t a, int32_t b) = 0;
    virtual void RaiseCommandProcThaw(const DOF_RAZEV_Types::BackdoorSendData& record) = 0;
    virtual void doNodeLevelAttributeChange(const DOF_RAZEV_Types::BackdoorSendData& record) = 0;
    virtual void RaiseNodeEvent(int32_t code, int32_t a, int32_t b) = 0;
    virtual void RaiseTestEvent(const DOF_RAZEV_Types::BackdoorSendData& record) = 0;
    virtual void ForwardRelMgrEvent(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record) = 0;
    virtual void StopPeriodicUpdates() = 0;
    virtual int32_t testConnection(const tString& tuid) = 0;

    // ---- Slot 38 ----
    // Raises kEVT_NODE_SurfaceID; 0 or 44 as the client answered, 0 for any
    // other answer.
    virtual int32_t RaiseSurfaceID(const std::string& className, const std::string& typeName) = 0;

    // ---- Slots 39-64: the node-browser methods ----
    // 0, 3: the number of registered processors (surfaces); 0.
    int32_t GetContainedProcessorCount(int32_t& count) override;
    int32_t GetContainedSurfaceCount(int32_t& count) override;
    // 1, 4: the handle at index; 20 on an empty list, 9 for an index
    // outside the list (negative ones included).
    int32_t GetOneContainedProcessor(int32_t index, DOF_RAZEV_Types::tRemoteHandleSpec& processor) override;
    int32_t GetOneContainedSurface(int32_t index, DOF_RAZEV_Types::tRemoteHandleSpec& surface) override;
    // 2, 5: under the lists lock, one handle per object; 0, or 20 when none.
    int32_t GetAllContainedProcessors(int32_t& count, std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& all) override;
    int32_t GetAllContainedSurfaces(int32_t& count, std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& all) override;
    // 6: no operation; 0.
    int32_t SendObjectText(const DOF_RAZEV_Types::tRemoteHandleSpec& object, const tString& text) override;
    // 7: with flag, notification 13 to every attached node; 0.
    int32_t RemoteUnassign(const std::string& name, bool flag) override;
    // 8: detaches the attached node whose persistence ID is the text; 0.
    int32_t RemoteUnassignByFullPersistenceIDW(const tString& persistenceId, bool flag) override;
    // 9, 10: RemoveAttachedNode.
    int32_t DetachFromNode(int32_t nodeId, bool flag) override;
    void DetachFromNodeOneWay(int32_t nodeId, bool flag) override;
    // Drops what the processors assigned to the node, then its record; 0.
    // Reaping uses it too.
    int32_t RemoveAttachedNode(int32_t nodeId, bool flag);
    // 11 (StopPeerUpdates): StopPeriodicUpdates.
    void StopKeepAlive() override;
    // 12: a surface node attaches; 0, 43 while frozen, 44 refused.
    int32_t AttachToNode(const std::string& callerInstanceName, const tString& callerTuid,
                         const tString& callerPersistenceId, int32_t callerNodeId, const std::string& className,
                         const std::string& typeName, std::string& targetInstanceName, tString& targetFullPersistenceId,
                         int32_t& targetNodeId) override;
    // 13 (ProcessorRequestingData): a processor node asks this surface
    // node's client for data (event 21, preset 41).
    int32_t RequestDataFromSurfaceNode(int32_t code, uint32_t& size, std::vector<uint8_t>& bytes) override;
    // 14 (ProcessorSendingData): event 20 with the bytes; 0, or 33 when the
    // size exceeds the bytes sent.
    int32_t SendDataToSurfaceNode(int32_t code, uint32_t size, const std::vector<uint8_t>& bytes) override;
    // 15 (SurfaceRequestingData): a surface node asks this processor node's
    // client (event 19, preset 0); 0.
    int32_t RequestDataFromProcessorNode(int32_t code, uint32_t& size, std::vector<uint8_t>& bytes) override;
    // 16 (SurfaceSendingData): event 18 with the bytes; 0, or 33 as for 14.
    int32_t SendDataToProcessorNode(int32_t code, uint32_t size, const std::vector<uint8_t>& bytes) override;
    // 17 (NotifyFromSurfaceNode), 18 (NotifyFromProcessorNode): the code as
    // an event without payload; 18 with code 6 also clears the frozen mark.
    void SendNotificationToProcessorNode(int32_t code) override;
    void SendNotificationToSurfaceNode(int32_t code) override;
    // 19 (TestConnection): command 6 resets the node; every command 0.
    int32_t SendNodeMessageWithReply(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data,
                                     DOF_RAZEV_Types::BackdoorReplyData& reply) override;
    // 20: node messages, dispatched to the slots above.
    void SendNodeMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& data) override;
    // 21: asks the client (kEVT_Frozen); answer 1 freezes the surfaces; 0.
    int32_t Freeze(int32_t& answer) override;
    // 22 (SyncAndThaw).
    int32_t ThawRoundTrip(int32_t& answer) override;
    int32_t SyncAndThaw(int32_t& answer);
    // 23: thaws the surfaces and tells the client.
    void Thaw() override;
    // 24 (Heartbeat): TouchPeer.
    void KeepAlive(int32_t senderNodeId) override;
    // 25 (GetProcessInfo).
    void GetNodeProcessInfo(tString& hostName, tString& processName, tString& processVersion,
                            uint64_t& processId) override;

    // ---- Slots 65, 66: node methods 138 and 137 ----
    virtual void RemoteSetAllMeterInfoReceived(const std::vector<DOF_RAZEV_Types::OneMeterInfo>& meters) = 0;
    virtual int32_t RemoteSetMeterInfoReceived(const DOF_RAZEV_Types::OneMeterInfo& meter) = 0;

    // State.
    int32_t GetNodeId() const { return nodeId_; }
    int32_t GetNodeKind() const { return nodeKind_.load(); }
    const std::string& GetInstanceName() const { return instanceName_; }
    const std::string& GetHostName() const { return hostName_; }
    const std::string& GetHostId() const { return hostId_; }
    bool IsFrozen() const { return frozen_.load(); }
    KyNodeClient& Client() { return client_; }

    // Raises a client node event with up to three payloads; the answer the
    // client left (preset when it did nothing). No lock of the node is held.
    int32_t RaiseClientEvent(int32_t event, int32_t preset, KyNodeEventPayload first = {},
                             KyNodeEventPayload second = {}, KyNodeEventPayload third = {});

protected:
    // Handle of a registration record (fields 0 to 2; 3 to 6 zero).
    static DOF_RAZEV_Types::tRemoteHandleSpec RecordHandle(const KyRegisteredObject& record);
    // The handle of the record at index: 20 on an empty list, 9 outside it.
    static int32_t OneHandle(const std::vector<KyRegisteredObject>& records, int32_t index,
                             DOF_RAZEV_Types::tRemoteHandleSpec& handle);
    // Count and handles (ImplKyObject::GetRemoteHandleSpec) of the records.
    static int32_t FillHandles(const std::vector<KyRegisteredObject>& records, int32_t& count,
                               std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& handles);
    // Event 18 or 20 with a copy of the first size bytes; 33 when fewer
    // arrived.
    int32_t RaiseDataSent(int32_t event, int32_t code, uint32_t size, const std::vector<uint8_t>& bytes);
    // Removes the attached-node record of the node id (under the peer lock);
    // true when the list became empty by that.
    bool RemoveAttachedRecord(int32_t nodeId);
    bool RemoveAttachedRecordLocked(int32_t nodeId) KY_REQUIRES(peerLock_);
    // The first attached-node record whose persistence ID is the whole text.
    bool FindAttachedByPersistenceId(const tString& persistenceId, KyAttachedNode& found) KY_REQUIRES(peerLock_);
    // Multicast off and attribute 97 := 0, after the last attached node went.
    void OnLastAttachedNodeGone();
    // Calls every registered processor (surface) that is open to calls, in
    // list order, with no node lock held (DOF_KyNodeRegistered.cpp).
    void ForEachRegisteredProcessor(const std::function<void(KyRegisteredProcessor&)>& call);
    void ForEachRegisteredSurface(const std::function<void(KyRegisteredSurface&)>& call);

    KyNodeClient& client_;
    std::string instanceName_;
    int32_t nodeId_ = 0;  // set by DOF_KyAppNode's constructor, never 0 afterwards
    std::atomic<int32_t> nodeKind_{kKindUndecided};
    std::string hostName_;
    std::string hostId_;

    KyLock peerLock_{"DOF_KyNodeBrowser peers"};
    KyLock listsLock_{"DOF_KyNodeBrowser lists"};

    // Registration lists: changed by the client's registration calls (which
    // the client serialises) and read by receive threads; the lists lock
    // covers both.
    std::vector<KyRegisteredObject> processors_ KY_GUARDED_BY(listsLock_);
    std::vector<KyRegisteredObject> surfaces_ KY_GUARDED_BY(listsLock_);

    // Processor node: the attached surface nodes.
    KyAttachedNodes attachedNodes_ KY_GUARDED_BY(peerLock_);
    // Surface node: its processor node.
    tString peerTuid_ KY_GUARDED_BY(peerLock_);
    tString peerPersistenceId_ KY_GUARDED_BY(peerLock_);
    tString peerThird_ KY_GUARDED_BY(peerLock_);  // emptied at attach and at reaping
    int32_t peerNodeId_ KY_GUARDED_BY(peerLock_) = 0;
    std::shared_ptr<IDOF_KyNodeLocal> peerProxy_ KY_GUARDED_BY(peerLock_);
    KyTime peerLastHeard_ KY_GUARDED_BY(peerLock_);

    std::atomic<bool> frozen_{false};
};
