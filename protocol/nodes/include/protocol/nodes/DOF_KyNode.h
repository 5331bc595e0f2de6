// DOF_KyNode: the node object on the network. It publishes the node as an
// instance of "RAZEV_Node_Browser" (its server module serves the node stub,
// whose target is this object), keeps the AppSet table and answers the node
// methods that concern the node as a whole (handles, tables, the AppSet
// request, meter information). The per-object node methods 12 to 136 (but
// 14 and 119) go to the node's call redirector (Answer below is that place).
// Abstract: DOF_KyAppNode supplies the slots.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/NodeInterface.h"
#include "framework/ServerModule.h"
#include "platform/KyLock.h"
#include "platform/TString.h"
#include "protocol/nodes/DOF_KyNodeBrowser.h"
#include "protocol/nodes/DOF_NodeCallRedirector.h"

namespace KyDOF::Node {
class SDOF_KyNode;
}

// One entry of the AppSet table: the file and the AppSetUID it holds.
struct KyAppSetEntry {
    tString path;
    tString uid;
};

class DOF_KyNode : public DOF_KyNodeBrowser, public KyDOF::Node::KyNodeLevelAnswering<DOF_KyNode> {
public:
    static constexpr int32_t kServerPriority = 1005;
    // How long RegisterInstance waits for the service to come online.
    static constexpr int32_t kOnlineWaitMilliseconds = 5000;

    explicit DOF_KyNode(KyNodeClient& client);
    // Withdraws the service, then destroys the stub and the module.
    ~DOF_KyNode() override;

    // Publishes the node: 0, or 35 when the service did not come online
    // within kOnlineWaitMilliseconds.
    int32_t RegisterInstance(int32_t priority);
    // Slot 21: withdraws the published service; 0.
    virtual int32_t WithdrawService();

    // Slot 38.
    int32_t RaiseSurfaceID(const std::string& className, const std::string& typeName) override;

    // Slots 65, 66: node methods 138 and 137.
    void RemoteSetAllMeterInfoReceived(const std::vector<DOF_RAZEV_Types::OneMeterInfo>& meters) override;
    int32_t RemoteSetMeterInfoReceived(const DOF_RAZEV_Types::OneMeterInfo& meter) override;

    // Slots 67-69, pure (DOF_KyAppNode).
    virtual bool ExpandPersistencePath(tString& path, const tString& ownId) = 0;
    virtual bool FindByPersistencePath(const std::vector<tString>& components, size_t index) = 0;
    virtual int32_t ReadWholeFile(const tString& path, std::vector<uint8_t>& bytes) = 0;
    // Slot 72: 0 when the path names an object of this node, else 29.
    virtual int32_t CheckPersistencePath(const tString& path);
    // Slots 83, 84, pure (DOF_KyAppNode): node methods 139 and 140.
    virtual void OnVisibilityHandlesChanged(const std::vector<DOF_RAZEV_Types::IdPair>& released,
                                            const std::vector<DOF_RAZEV_Types::IdPair>& acquired) = 0;
    virtual void OnPeerVisibilityChanged(const std::vector<DOF_RAZEV_Types::IdPair>& hidden,
                                         const std::vector<DOF_RAZEV_Types::OneVisibilityRecord>& records) = 0;

    // ---- Node methods answered here ----
    // 0, 1: a batch of values from a processor node.
    void ReceiveBatchedValues(uint32_t senderNodeId, uint32_t unused, const KyDOF::Node::Bytes& batch) override;
    // 2: clears nothing it could return (the text is an input); 5.
    int32_t ReservedStringQuery(const KyDOF::Node::Narrow& text) override;
    // 3: nothing.
    void ReservedIntsNotification(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    // 4, 6, 8, 9: 5.
    int32_t ReturnNotImplemented(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 int32_t& answer) override;
    int32_t ReturnNotImplemented(const KyDOF::Node::Text& tuid, KyDOF::Node::Text& ownerId, int32_t& size,
                                 int32_t& valueType, int32_t& calculatedByTable, int32_t& algorithmId,
                                 int32_t& optionFlag, int32_t& rangeTable, int32_t& integerLow, int32_t& integerHigh,
                                 float& floatLow, float& floatHigh, int32_t& floatRangeArgument,
                                 KyDOF::Node::Seq<DOF_RAZEV_Types::OneValueTableEntryW>& entries) override;
    int32_t ReturnNotImplemented(const KyDOF::Node::Text& text) override;
    // 5 (RequestAllTables): DoSendAllTables (requester).
    void RequestAllTables(const KyDOF::Node::Text& requester) override;
    // 7: ReceiveValueTable.
    int32_t SendTable(const KyDOF::Node::Text& tuid, const KyDOF::Node::Text& ownerId, int32_t size, int32_t valueType,
                      int32_t calculatedByTable, int32_t algorithmId, int32_t optionFlag, int32_t rangeTable,
                      int32_t integerLow, int32_t integerHigh, float floatLow, float floatHigh,
                      int32_t floatRangeArgument,
                      const KyDOF::Node::Seq<DOF_RAZEV_Types::OneValueTableEntryW>& entries) override;
    // 10, 11 (GetAllProcessorHandles, GetAllSurfaceHandles): 0, also when
    // there is none.
    int32_t GetProcessorHandles(int32_t& count, KyDOF::Node::Handles& handles) override;
    int32_t GetSurfaceHandles(int32_t& count, KyDOF::Node::Handles& handles) override;
    // 14: the AppSet request.
    int32_t RemoteSendType3(const KyDOF::Node::Handle& handle, const DOF_RAZEV_Types::Type1SendData& data,
                            KyDOF::Node::Bytes& bytes) override;
    // 72, 73 carry a fixed last argument, so the forwarder leaves them here.
    void RemoteViaNodeControlSend(const KyDOF::Node::Handle& handle, const DOF_RAZEV_Types::ControlSendDataW_WN& data,
                                  bool flag) override;
    // 119: hands the processor node's knob-map sets to the client node
    // object, which rebuilds them (mode 0 all of them, silently; mode 1 the
    // changes, each raising its event 58 to 63 through RaiseKnobMapEvent);
    // another mode is dropped; 0.
    int32_t ReceiveKnobMapSets(int32_t mode, const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapSetRecordW>& sets,
                               const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& setLinks,
                               const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapRecord>& maps,
                               const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& mapLinks,
                               const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapEntryRecordW>& entries,
                               const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& entryLinks) override;
    // Node method 7: one shared value table of the processor node, rebuilt
    // and registered under its owner in the process's table registry
    // (KyNodeTables; dropped while none is installed). Initialize's
    // answer when the table cannot be made (9 for a size outside 0 to
    // 65535), else 0. At most size rows are read.
    int32_t ReceiveValueTable(const tString& tuid, const tString& owner, int32_t size, int32_t valueType,
                              int32_t calculatedByTable, int32_t algorithmId, int32_t makeTexts, int32_t rangeTable,
                              int32_t integerMinimum, int32_t integerMaximum, float floatMinimum, float floatMaximum,
                              int32_t precision, const std::vector<DOF_RAZEV_Types::OneValueTableEntryW>& rows);
    // Raises a knob-map event (58 to 63) with its record (payload kind 17).
    void RaiseKnobMapEvent(int32_t event, const tString& firstKey, const tString& secondKey,
                           const std::array<int32_t, 7>& values);

    // 137, 138.
    void SetOneMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter) override;
    void SetAllMeterInfo(const KyDOF::Node::Seq<DOF_RAZEV_Types::OneMeterInfo>& meters) override;
    // 139, 140.
    void ChangeVisibilityFromPeer(const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& released,
                                  const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& acquired) override;
    void VisibilityNotification(const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& hidden,
                                const KyDOF::Node::Seq<DOF_RAZEV_Types::OneVisibilityRecord>& records) override;

    // Node methods 12 to 136 (but 14 and 119): the redirector's member of the
    // method, with the arguments unchanged.
    template <class M, class... A>
    KyDOF::KindResult<typename M::MethodKind> Answer(A&... args);

    // The AppSet table, filled by DOF_KyAppNode and read by receive
    // threads, both under the AppSet lock.
    void StoreAppSet(const tString& className, const KyAppSetEntry& entry);
    bool FindAppSet(const tString& className, KyAppSetEntry& entry);
    KyDOF::ServerModule& Module() { return *module_; }
    DOF_NodeCallRedirector& Redirector() { return redirector_; }

protected:
    // Both unassignment lists of DOF_KyAppNode.
    KyLock processorUnassignLock_{"DOF_KyNode processor unassignment"};
    KyLock surfaceUnassignLock_{"DOF_KyNode surface unassignment"};

private:
    static int32_t NotImplementedAnswer(uint16_t method);
    // Withdraws the service, or at least stops the receive thread when
    // there is no broker.
    void WithdrawServiceFromBroker();

    KyLock appSetLock_{"DOF_KyNode AppSets"};
    std::map<tString, KyAppSetEntry> appSets_ KY_GUARDED_BY(appSetLock_);
    std::unique_ptr<KyDOF::ServerModule> module_;
    std::unique_ptr<KyDOF::Node::SDOF_KyNode> stub_;
    DOF_NodeCallRedirector redirector_;
};

template <class M, class... A>
KyDOF::KindResult<typename M::MethodKind> DOF_KyNode::Answer([[maybe_unused]] A&... args)
{
    using Member = KyRedirectorMemberAt<M::kNumber>;
    if constexpr (Member::kRedirected) {
        if constexpr (M::MethodKind::kStatus)
            return (redirector_.*Member::kMember)(args...);
        else
            (redirector_.*Member::kMember)(args...);
    } else if constexpr (M::MethodKind::kStatus) {
        if constexpr (M::kLookupStatus != KyDOF::Node::kNoLookup)
            return M::kLookupStatus;
        else
            return NotImplementedAnswer(M::kNumber);
    }
}
