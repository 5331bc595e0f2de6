// KyNodeLegacy: the client-side node object of the exported interface. It
// creates and owns the process's application node (DOF_KyAppNode) and
// forwards the client's node operations to it; raises the client node events
// (DispatchNodeEvent: the client's V21 C callback, else its plain one, else
// an in-process callback, else OnCallback) with argument records and reads
// back the answers; decodes the client's node commands; keeps the meter
// information and the batched meter channel (KyMeterBatch, for which it is
// the KyMeterNode), the copies of node attributes 94 and 95, and the
// relationship manager, made on first use. It is the membership container of
// the processors and surfaces registered with its node: one destroyed while
// registered leaves the node on its way out.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "dof_comm/SendRecords.h"
#include "framework/KyMeterNode.h"
#include "platform/TString.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/api/public/Razev2Types.h"
#include "protocol/nodes/KyNodeClient.h"

class DOF_KyAppNode;
class KyKnobMapSetLegacy;
class KyKnobMapSets;
class KyMeterBatch;
class KyProcessorLegacy;
class KyRelationshipManager;
class KySurfaceLegacy;

class KyNodeLegacy : public KyCommonLegacy, public KyNodeClient, public KyMeterNode, public KyMembershipContainer {
public:
    // The client's node callback: the event, its three payloads and the
    // answer, preset by the library and free for the client to change.
    using NodeCallback =
        std::function<void(KyNodeLegacy& node, int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer)>;

    static constexpr uint32_t kMeterInfoCount = 20;
    static constexpr int32_t kMeterInfoChangedEvent = 64;

    // A node on the library heap holding the client wrapper; null when the
    // heap is exhausted or the node cannot be made.
    static KyNodeLegacy* Create(void* clientWrapper) noexcept;
    // Makes the node's DOF_KyAppNode, which takes this object as its client,
    // and names the node "Node".
    explicit KyNodeLegacy(void* clientWrapper = nullptr);
    // Unregisters every processor and surface, disconnects every peer and
    // deletes the node; then the relationship manager goes, its client
    // wrapper handed to the client's deleter callback (kind 3).
    ~KyNodeLegacy() override;

    DOF_KyAppNode& GetAppNode() const { return *node_; }

    // RegisterProcessor, UnregisterProcessor, UnregisterAllProcessors,
    // RegisterSurface, UnregisterSurface, UnregisterAllSurfaces: registration,
    // forwarded to the node with the object's entry in the library's handle
    // table; the node's answers. A processor registration first starts the
    // workstation client, once per process.
    //
    // RegisterOnCallback, RegisterOnCallbackV21: client node events. The C callbacks (null removes one); 0.
    //
    // SetPersistenceID, SetSimpleFriendlyName, SetUserVisibleName: forwarded to the node.
    //
    // SetProjectPersistenceID, GetProjectPersistenceID: the project persistence ID is accepted and not kept: nothing
    // reads it back, and the getter answers an empty text. Both 0.
    //
    // NodeCommand: the exported form: the numbers as the client passes them.
    //
    // GetMeterInfo, SetMeterInfo: meter information, 20 entries (KyNodeGetMeterInfo, KyNodeSetMeterInfo): a local
    // change goes to the peers. 63 for an index out of range.
    RAZEV_LEGACY_METHODS(KyNodeLegacy);
    // An in-process callback, used when no C callback is registered.
    void RegisterNodeCallback(NodeCallback callback);
    // Raises event: the V21 C callback when one is registered, else the plain
    // one (both with the payloads as argument records, a data block filled
    // in by the client read back into its payload), else the in-process
    // callback, else OnCallback. answer comes in preset and goes out as the
    // client left it.
    void DispatchNodeEvent(int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer) override;
    // Without any callback: logs its signature and leaves the answer.
    virtual void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result);

    int32_t GetContainedProcessors(std::vector<KyProcessorLegacy*>& processors);
    int32_t GetContainedSurfaces(std::vector<KySurfaceLegacy*>& surfaces);

    // Nothing to do beyond the call's log line; 0.
    int32_t SyncNode() { return 0; }
    // A block from the attached surface nodes; the caller frees it with
    // KyLibraryHeapFree.
    int32_t RequestDataFromSurfaceNode(uint8_t*& block, int32_t& size, int32_t code);
    int32_t SendDataToSurfaceNode(const uint8_t* data, int32_t size, int32_t code);
    // Notification 26 to the peer processor node.
    int32_t SurfaceDataHasChanged();
    // Tells the peer processor node which multi-meters this node stopped
    // and started showing (the node takes the lists). 0.
    int32_t ChangeVisibility(std::vector<KyCommonLegacy*> released, std::vector<KyCommonLegacy*> acquired);

    // The client's node commands; p is the command's pointer (a text for 0,
    // an object for 1, two ints for 13), q is not used. Always 0; unknown
    // codes do nothing.
    int32_t KyNodeCommand(int32_t code, int32_t a, int32_t b, int32_t& result, void* p, void* q);
    // The value node command 22 stored (0 until then).
    int32_t GetCommandValue() const { return commandValue_.load(); }

    // KyNodeClient: the table as the node reads and writes it; a remote
    // change with notify raises event 64 with the index.
    int32_t SetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter, bool remote, bool notify) override;
    int32_t GetMeterInfo(int32_t index, DOF_RAZEV_Types::OneMeterInfo& meter) override;
    KyMeterBatch& GetMeterBatch() { return *meters_; }
    // KyNodeClient: stages the pending meter changes and sends the batched
    // meter datagrams (the channel sends only at mode 3 or more).
    void SendPendingMeters() override;
    bool HasMeters() override;
    KyMeterBatch* MeterChannel() override { return meters_.get(); }

    // The copies of node attributes 94 and 95 (written by the node when it
    // stores them), also handed to the meter channel.
    void StoreNodeAttribute(int32_t id, int32_t value) override;
    // For keys 94 and 95 stores the node's own copy first, then writes the
    // attribute as every object does.
    using KyCommonLegacy::SetAttribute2;
    int32_t SetAttribute2(uint32_t key, int32_t value, bool propagate) override;
    int32_t GetBatchedMeterMode() const;
    int32_t GetPeerBatchedMeterMode() const;

    // The relationship manager, made on first use; the node's
    // ForwardRelMgrEvent hands node messages 14, 15 and 17 here.
    KyRelationshipManager& GetRelationshipManager();
    void ForwardRelationshipMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record) override;

    // KyNodeClient: the registrations noted in the objects' membership lists
    // (KyNodeRegistrations.cpp).
    void ProcessorRegistration(KyRegisteredProcessor& processor, bool registered) override;
    void SurfaceRegistration(KyRegisteredSurface& surface, bool registered) override;
    // KyMembershipContainer: a processor or surface that goes leaves the
    // node, every registration of it.
    void UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t memberValue) override;

    // ---- Knob maps: the node's knob-map sets (KyKnobMapSets), by first key
    // (function id) and second key (set id). index 0 makes a set of this
    // node; a non-zero index mirrors a peer's set under (index, generation).
    int32_t CreateKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set,
                             int32_t index = 0, int32_t generation = 0);
    void DestroyAllKnobMapSets();
    KyKnobMapSets* KnobMapSets() { return knobMaps_.get(); }
    // KyNodeClient: the sets packed for the surface nodes, and rebuilt from
    // what the processor node sent.
    void PackKnobMapSets(int32_t mode, DOF_RAZEV_Types::KnobMapSetTransfer& transfer) override;
    void ReceiveKnobMapSets(const KyReceivedKnobMaps& transfer, const KyKnobMapEventRaiser& raise) override;

    // KyMeterNode.
    uint32_t GetMeterNodeId() override;
    int32_t GetMeterIntegerAttribute(int32_t key) override;

protected:
    // The relationship manager this node makes on first use.
    virtual std::unique_ptr<KyRelationshipManager> MakeRelationshipManager();

private:
    // Calls a C callback with the payloads as argument records; the V21 form
    // gets a local answer that is copied back after the call.
    void DispatchToClient(tKyNodeCallback callback, bool v21, int32_t event, const KyNodeEventPayloads& payloads,
                          int32_t& answer);

    std::unique_ptr<DOF_KyAppNode> node_;
    std::unique_ptr<KyMeterBatch> meters_;
    std::unique_ptr<KyKnobMapSets> knobMaps_;
    std::atomic<tKyNodeCallback> cCallback_{nullptr};
    std::atomic<tKyNodeCallbackV21> cCallbackV21_{nullptr};
    std::mutex callbackLock_;
    NodeCallback callback_;
    std::atomic<int32_t> commandValue_{0};
    std::mutex relationshipLock_;
    std::unique_ptr<KyRelationshipManager> relationships_;
};
