// DOF_KyAppNode: the node a process runs as its own. A processor node
// registers processors and keeps the surface nodes attached to it; a surface
// node registers surfaces and attaches to one processor node, its peer. It
// fills the slots that DOF_KyNode leaves open: registration, identity, the
// AppSet table, node messages and notifications, unassignment when a peer
// goes (DOF_KyAppNode.cpp), and the upkeep: heartbeats, reaping, freezing,
// shutdown and the bulk transfers (DOF_KyAppNodeUpkeep.cpp).
//
// The client-side node object (KyNodeLegacy) creates, owns and forwards to
// it; the node sees it through KyNodeClient, and its registered processors
// and surfaces through KyRegisteredProcessor and KyRegisteredSurface. The processor-node freeze and
// thaw are FreezeNode and ThawNode: the names Freeze and Thaw belong to
// node-browser methods 21 and 23, which a node answers as a surface node.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/TString.h"
#include "protocol/nodes/DOF_KyNode.h"
#include "protocol/nodes/KyUnassignmentList.h"
#include "protocol/nodes/KyVisibilityRecord.h"

class DOF_KyAppNode : public DOF_KyNode {
public:
    // Client node events raised by this class.
    static constexpr int32_t kEVT_Refreshed = 5;
    static constexpr int32_t kEVT_Unassignment = 8;
    static constexpr int32_t kEVT_NODE_PostPreferences = 49;
    static constexpr int32_t kEVT_NODE_Reserved_3 = 50;
    static constexpr int32_t kEVT_RazevReserved_CommandProcThaw = 51;
    static constexpr int32_t kEVT_TestEvent = 55;
    static constexpr int32_t kEVT_NODE_VisibilityChanged = 65;

    // Reaping time-out (library-wide).
    static constexpr uint32_t kDefaultReapMilliseconds = 20000;
    static constexpr uint32_t kLongReapMilliseconds = 20000000;

    explicit DOF_KyAppNode(KyNodeClient& client);
    ~DOF_KyAppNode() override;

    // ---- Registration ----
    // Each registration and its end is told to the client
    // (KyNodeClient::ProcessorRegistration, SurfaceRegistration).
    int32_t RegisterProcessor(KyRegisteredProcessor& processor, uint64_t handle);
    int32_t UnregisterProcessor(KyRegisteredProcessor& processor);
    int32_t UnregisterAllProcessors();
    int32_t RegisterSurface(KyRegisteredSurface& surface, uint64_t handle);
    int32_t UnregisterSurface(KyRegisteredSurface& surface);
    int32_t UnregisterAllSurfaces();
    int32_t GetContainedProcessors(std::vector<KyRegisteredProcessor*>& processors);
    int32_t GetContainedSurfaces(std::vector<KyRegisteredSurface*>& surfaces);

    // ---- Attaching (surface node) ----
    // The proxy is shared with the client's node browser that made it.
    int32_t AttachToProcessorNode(std::shared_ptr<IDOF_KyNodeLocal> proxy, const tString& peerPersistenceId,
                                  int32_t peerNodeId);

    // ---- Identity ----
    int32_t SetPersistenceID(const tString& id);
    int32_t SetSimpleFriendlyName(const tString& name);
    int32_t SetUserVisibleName(const tString& name);

    // ---- AppSet table ----
    int32_t SetAppsetForSurface(const tString& className, const tString& typeName, const tString& path);
    static int32_t ReadAppSetUID(const tString& path, tString& uid);

    // ---- Peer lookup ----
    bool FindPeerProxy(int32_t nodeId, std::shared_ptr<IDOF_KyNodeLocal>& proxy);
    // Slot 17: a copy of every attached-node record, whatever their number.
    void GetAttachedNodes(KyAttachedNodes& nodes) override;

    // ---- Notifications and node messages ----
    void DoSendNotificationToSurfaceNode(int32_t code);
    void DoSendNotificationToProcessorNode(int32_t code);
    void SetBankingOffset(int32_t a, int32_t b);
    void PostRazevSettings(bool flag);
    void SendEventToAssignedNodes(int32_t event, int32_t a, int32_t b);
    void SendRelMgrEventToAssignedNodes(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record, int32_t nodeId);
    // values: at least three integers.
    void SendTestEventToAssignedNodes(const int32_t* values);
    // Slot 14, and slot 15.
    void NotifyAttributeChange(const AttributeChangeData& change) override;
    void OnIntAttributeStored(int32_t key, int32_t value, int32_t previous) override;

    // ---- Receiving node messages (slots 29-35) ----
    void PostPreferences(bool flag) override;
    void RaiseReserved3(int32_t a, int32_t b) override;
    void RaiseCommandProcThaw(const DOF_RAZEV_Types::BackdoorSendData& record) override;
    void doNodeLevelAttributeChange(const DOF_RAZEV_Types::BackdoorSendData& record) override;
    void RaiseNodeEvent(int32_t code, int32_t a, int32_t b) override;
    void RaiseTestEvent(const DOF_RAZEV_Types::BackdoorSendData& record) override;
    void ForwardRelMgrEvent(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record) override;

    // ---- Unassignment when a peer goes ----
    bool UnassignAllProcessorsWithThisNodeId(int32_t nodeId, bool flag, bool wait) override;
    bool UnassignAllSurfacesWithThisNodeId(int32_t nodeId, bool flag);
    bool UnassignByPeerPersistenceId(const tString& pattern, bool flag);

    // ---- Node commands and other operations ----
    bool ExpandPersistencePath(tString& path, const tString& ownId) override;
    bool FindByPersistencePath(const std::vector<tString>& components, size_t index) override;
    int32_t ReadWholeFile(const tString& path, std::vector<uint8_t>& bytes) override;
    void SetOnline(bool online) override;
    void SetShuttingDown(bool shuttingDown) override;
    int32_t DisconnectAllPeers() override;
    bool NodeIsFrozen() override;
    void StopPeriodicUpdates() override;
    void PropagatePeerLevel(int32_t level);

    // ---- Upkeep: heartbeats and reaping ----
    void EnableHeartbeat(bool enable) override;
    void SendHeartbeat();
    void TouchPeer(int32_t nodeId) override;
    void ResetPeerTimeStamps();
    // Clamps to kDefaultReapMilliseconds ... kLongReapMilliseconds; the
    // value in force before.
    static uint32_t SetReapTimeout(uint32_t milliseconds);
    static uint32_t GetReapTimeout();
    void ReapSilentPeers();
    int32_t testConnection(const tString& tuid) override;

    // ---- Upkeep: freezing, thawing and shutdown (processor node) ----
    int32_t FreezeNode();
    int32_t ThawNode();
    int32_t ShutDown();

    // ---- Upkeep: transfers ----
    // block: allocated with the library's allocator; the caller frees it.
    int32_t DoRequestDataFromSurfaceNode(uint8_t*& block, int32_t& size, int32_t a);
    int32_t DoSendDataToSurfaceNode(const uint8_t* data, int32_t size, int32_t a);
    void DoSendAllTables(const tString& tuid) override;
    void DoSendKnobMapSets(const tString& tuid, int32_t mode) override;
    void RemoteSetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter) override;
    void RemoteSetAllMeterInfo() override;
    int32_t Refresh();

    // ---- Upkeep: multi-meter visibility ----
    // The visibility handles (those of the client's table of multi-meters,
    // (0, 0) for any other object) that this surface node stops and starts
    // showing, for its processor node (node method 139).
    void DoChangeVisibility(const std::vector<DOF_RAZEV_Types::IdPair>& released,
                            const std::vector<DOF_RAZEV_Types::IdPair>& acquired);
    void OnVisibilityHandlesChanged(const std::vector<DOF_RAZEV_Types::IdPair>& released,
                                    const std::vector<DOF_RAZEV_Types::IdPair>& acquired) override;
    void ProcLocalModifyVisHandlesAndIssueCallbacks(const std::vector<DOF_RAZEV_Types::IdPair>& released,
                                                    const std::vector<DOF_RAZEV_Types::IdPair>& acquired, bool local);
    void OnPeerVisibilityChanged(const std::vector<DOF_RAZEV_Types::IdPair>& hidden,
                                 const std::vector<DOF_RAZEV_Types::OneVisibilityRecord>& records) override;

    // Marks read by controls and primitives.
    bool IsFreezing() const { return freezing_.load(); }
    bool IsProcessorSide() const { return processorSide_.load(); }
    bool IsOnline() const { return online_.load(); }
    bool IsShuttingDown() const { return shuttingDown_.load(); }

private:
    // Node ids whose processors (surfaces) are being unassigned right now,
    // under the two locks of DOF_KyNode.
    KyUnassignmentList processorsUnassigning_{processorUnassignLock_};
    KyUnassignmentList surfacesUnassigning_{surfaceUnassignLock_};
    std::atomic<bool> freezing_{false};
    std::atomic<bool> processorSide_{true};
    std::atomic<bool> heartbeat_{false};
    std::atomic<bool> online_{true};
    std::atomic<bool> shuttingDown_{false};

    // Attachment, node messages and client events
    using PeerCall = std::function<void(IDOF_KyNodeLocal& proxy)>;
    // Calls every node of a GetAttachedNodes copy that has a proxy; a failed
    // call is logged with the operation's name and the next node follows.
    // With nodeId other than 0 only that node, the loop stopping after it.
    void CallAttachedNodes(const char* operation, const PeerCall& call, int32_t nodeId = 0);
    // Calls the peer processor node's proxy (nothing without one); a failure
    // is logged. The peer lock is held only to take the proxy: a slow peer
    // must not hold up the receive threads that renew its time stamp.
    void CallPeer(const char* operation, const PeerCall& call);
    // The attached nodes on the processor side, the peer otherwise.
    void CallAssignedNodes(const char* operation, const PeerCall& call, int32_t nodeId = 0);
    // Raises a client node event with the log lines around it that most
    // events carry: "node->OnCallback( <name> ) crb node: 0x%x" before it,
    // and with logAnswer "return status: %d" after it.
    int32_t RaiseNamedEvent(const char* name, int32_t event, bool logAnswer, KyNodeEventPayload first = {},
                            KyNodeEventPayload second = {});

    // The node's persistence ID and names, as prefixes of every registered
    // processor's and surface's names.
    void PassNamesToRegistered();

    // Upkeep: heartbeats, reaping, freezing and transfers
    // Whether a peer last heard at lastHeard has been silent for the reaping
    // time-out at now.
    static bool IsSilent(const KyTime& lastHeard, const KyTime& now);
    void ReapAttachedSurfaceNodes(const KyTime& now);
    void ReapPeerProcessorNode(const KyTime& now);
    // Takes the attached node's record out (with silentAt: only when it is
    // still silent then), ends multicast and attribute 97 after the last
    // one, then lets the processors drop what they assigned to it; with
    // underDispatch one call at a time with the incoming calls. False when
    // the record was not taken out.
    bool DropAttachedNode(int32_t nodeId, const KyTime* silentAt, bool underDispatch);
    // Drops the attached nodes that failed a freeze or thaw.
    void DropFailedAttachedNodes(const KyAttachedNodes& nodes, const std::vector<int32_t>& status);
    // The simple persistence ID (attribute 3), for the upkeep's log lines.
    tString SimplePersistenceId() const;
    // The visibility of a multi-meter control as the client hears it.
    void RaiseVisibilityChanged(std::vector<KyVisibilityRecord>& hidden, std::vector<KyVisibilityRecord>& shown,
                                int32_t nodeId);
};
