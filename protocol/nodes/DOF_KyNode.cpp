/*
 * Sets up the node's service module and stub, takes the module back from the broker on
 * destruction, and answers the calls that peers make on the node. The calls for tables, meter
 * infos and visibility pass their arguments on unchanged to the methods that do the work. Many of
 * the others give a fixed status without reading their arguments, so they depend on no state and
 * no order of calls.
 */
#include "protocol/nodes/DOF_KyNode.h"

#include "dof_comm/SDOF_KyNode.h"
#include "framework/BonjORB.h"

// The stub gets this pointer while the node is still being built. It may keep the pointer, but a
// virtual call made through it now would not yet reach the overrides of a derived class.
DOF_KyNode::DOF_KyNode(KyNodeClient& client)
    : DOF_KyNodeBrowser(client),
      module_(std::make_unique<KyDOF::ServerModule>("RAZEV_Node_Browser", "", kServerPriority)),
      stub_(std::make_unique<KyDOF::Node::SDOF_KyNode>(this))
{}

DOF_KyNode::~DOF_KyNode()
{
    // The module is withdrawn in the destructor's body because members are destroyed only after
    // it, so *module_ is still valid here. Without a current broker there is nobody to withdraw
    // from and the step is left out.
    if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
        broker->UnregisterService(*module_);
}

int32_t DOF_KyNode::RegisterInstance(int32_t)
{
    return kServiceNotOnline;
}
int32_t DOF_KyNode::WithdrawService()
{
    return 0;
}
int32_t DOF_KyNode::RaiseSurfaceID(const std::string&, const std::string&)
{
    return 0;
}
void DOF_KyNode::RemoteSetAllMeterInfoReceived(const std::vector<DOF_RAZEV_Types::OneMeterInfo>&) {}
int32_t DOF_KyNode::RemoteSetMeterInfoReceived(const DOF_RAZEV_Types::OneMeterInfo&)
{
    return kNotImplemented;
}
int32_t DOF_KyNode::CheckPersistencePath(const tString&)
{
    return kPathNotFound;
}
void DOF_KyNode::ReceiveBatchedValues(uint32_t, uint32_t, const KyDOF::Node::Bytes&) {}
int32_t DOF_KyNode::ReservedStringQuery(const KyDOF::Node::Narrow&)
{
    return kNotImplemented;
}
// The overloads with reference parameters leave those outputs as they came; a caller has only the
// status to go by.
int32_t DOF_KyNode::ReturnNotImplemented(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                         int32_t&)
{
    return kNotImplemented;
}
int32_t DOF_KyNode::ReturnNotImplemented(const KyDOF::Node::Text&, KyDOF::Node::Text&, int32_t&, int32_t&, int32_t&,
                                         int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, float&, float&, int32_t&,
                                         KyDOF::Node::Seq<DOF_RAZEV_Types::OneValueTableEntryW>&)
{
    return kNotImplemented;
}
int32_t DOF_KyNode::ReturnNotImplemented(const KyDOF::Node::Text&)
{
    return kNotImplemented;
}
void DOF_KyNode::RequestAllTables(const KyDOF::Node::Text& requester)
{
    DoSendAllTables(requester);
}
int32_t DOF_KyNode::SendTable(const KyDOF::Node::Text&, const KyDOF::Node::Text&, int32_t, int32_t, int32_t, int32_t,
                              int32_t, int32_t, int32_t, int32_t, float, float, int32_t,
                              const KyDOF::Node::Seq<DOF_RAZEV_Types::OneValueTableEntryW>&)
{
    return kNotImplemented;
}
int32_t DOF_KyNode::GetProcessorHandles(int32_t& count, KyDOF::Node::Handles& handles)
{
    // Count and list are reset together, so they agree (0 and empty) even though the status
    // reports no result.
    count = 0;
    handles.clear();
    return kNotImplemented;
}
int32_t DOF_KyNode::GetSurfaceHandles(int32_t& count, KyDOF::Node::Handles& handles)
{
    count = 0;
    handles.clear();
    return kNotImplemented;
}
int32_t DOF_KyNode::RemoteSendType3(const KyDOF::Node::Handle&, const DOF_RAZEV_Types::Type1SendData&,
                                    KyDOF::Node::Bytes&)
{
    return kNotImplemented;
}
void DOF_KyNode::RemoteViaNodeControlSend(const KyDOF::Node::Handle&, const DOF_RAZEV_Types::ControlSendDataW_WN&, bool)
{}
int32_t DOF_KyNode::ReceiveKnobMapSets(int32_t, const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapSetRecordW>&,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>&,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapRecord>&,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>&,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapEntryRecordW>&,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>&)
{
    return kNotImplemented;
}
void DOF_KyNode::SetOneMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter)
{
    // SetOneMeterInfo has no answer to give, so the receiver's status ends here.
    RemoteSetMeterInfoReceived(meter);
}
void DOF_KyNode::SetAllMeterInfo(const KyDOF::Node::Seq<DOF_RAZEV_Types::OneMeterInfo>& meters)
{
    RemoteSetAllMeterInfoReceived(meters);
}
void DOF_KyNode::ChangeVisibilityFromPeer(const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& released,
                                          const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& acquired)
{
    // Both lists have the same type, so swapping them would still compile and would turn releases
    // into acquisitions.
    OnVisibilityHandlesChanged(released, acquired);
}
void DOF_KyNode::VisibilityNotification(const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& hidden,
                                        const KyDOF::Node::Seq<DOF_RAZEV_Types::OneVisibilityRecord>& records)
{
    OnPeerVisibilityChanged(hidden, records);
}

int32_t DOF_KyNode::NotImplementedAnswer(uint16_t method)
{
    // Methods 36, 82 and 133 report kNotImplemented and method 120 answers 12; any other number,
    // such as 7, falls to the default and answers 0.
    switch (method) {
        case 36:
        case 82:
        case 133:
            return kNotImplemented;
        case 120:
            return 12;
        default:
            return 0;
    }
}
