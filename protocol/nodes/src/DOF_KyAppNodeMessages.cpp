// The application node's notifications and node messages, sent to its peers
// and received from them, and the client node events they raise.
#include <exception>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyNodeAttributeIds.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeMessages.h"
#include "protocol/nodes/KyNodeUpdates.h"

using DOF_RAZEV_Types::BackdoorSendData;

namespace {

void LogFailedCall(const char* operation)
{
    QLS::Log(QLS::kTags<QLS::kError>, "Exception occurred during DOF_KyAppNode::%s", operation);
}

// Runs one remote call; a failure is logged and swallowed.
template <class Call>
void CallCaught(const char* operation, Call&& call)
{
    try {
        call();
    } catch (...) {
        LogFailedCall(operation);
    }
}

KyNodeEventPayload IntPayload(int32_t& value)
{
    return {kPayloadInt, &value};
}

}  // namespace

// ---- Sending ----

void DOF_KyAppNode::CallAttachedNodes(const char* operation, const PeerCall& call, int32_t nodeId)
{
    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    for (const KyAttachedNode& node : nodes) {
        if (!node.proxy || (nodeId != 0 && node.nodeId != nodeId))
            continue;
        CallCaught(operation, [&] { call(*node.proxy); });
        if (nodeId != 0)
            break;
    }
}

void DOF_KyAppNode::CallPeer(const char* operation, const PeerCall& call)
{
    std::shared_ptr<IDOF_KyNodeLocal> peer;
    {
        KyScopedLock held(peerLock_);
        peer = peerProxy_;
    }
    if (peer)
        CallCaught(operation, [&] { call(*peer); });
}

void DOF_KyAppNode::CallAssignedNodes(const char* operation, const PeerCall& call, int32_t nodeId)
{
    if (IsProcessorSide())
        CallAttachedNodes(operation, call, nodeId);
    else
        CallPeer(operation, call);
}

void DOF_KyAppNode::DoSendNotificationToSurfaceNode(int32_t code)
{
    CallAttachedNodes("DoSendNotificationToSurfaceNode",
                      [code](IDOF_KyNodeLocal& proxy) { proxy.SendNotificationToSurfaceNode(code); });
}

void DOF_KyAppNode::DoSendNotificationToProcessorNode(int32_t code)
{
    CallPeer("DoSendNotificationToProcessorNode",
             [code](IDOF_KyNodeLocal& proxy) { proxy.SendNotificationToProcessorNode(code); });
}

void DOF_KyAppNode::SetBankingOffset(int32_t a, int32_t b)
{
    const BackdoorSendData message = MakeBankingOffsetMessage(a, b);
    CallAttachedNodes("SetBankingOffset",
                      [&](IDOF_KyNodeLocal& proxy) { proxy.SendNodeMessage(kNMSG_BankingOffset, message); });
}

void DOF_KyAppNode::PostRazevSettings(bool flag)
{
    const int32_t code = flag ? kNMSG_PostPreferencesOn : kNMSG_PostPreferencesOff;
    const BackdoorSendData message;
    CallAttachedNodes("PostRazevSettings", [&](IDOF_KyNodeLocal& proxy) { proxy.SendNodeMessage(code, message); });
}

void DOF_KyAppNode::SendEventToAssignedNodes(int32_t event, int32_t a, int32_t b)
{
    const BackdoorSendData message = MakeNodeEventMessage(event, a, b);
    CallAssignedNodes("SendEventToAssignedNodes",
                      [&](IDOF_KyNodeLocal& proxy) { proxy.SendNodeMessage(kNMSG_NodeEvent, message); });
}

void DOF_KyAppNode::SendRelMgrEventToAssignedNodes(int32_t code, const BackdoorSendData& record, int32_t nodeId)
{
    CallAssignedNodes(
        "SendRelMgrEventToAssignedNodes", [&](IDOF_KyNodeLocal& proxy) { proxy.SendNodeMessage(code, record); },
        nodeId);
}

void DOF_KyAppNode::SendTestEventToAssignedNodes(const int32_t* values)
{
    if (values == nullptr)
        return;
    const BackdoorSendData message = MakeTestEventMessage({values[0], values[1], values[2]});
    CallAssignedNodes("SendTestEventToAssignedNodes",
                      [&](IDOF_KyNodeLocal& proxy) { proxy.SendNodeMessage(kNMSG_TestEvent, message); });
}

void DOF_KyAppNode::NotifyAttributeChange(const AttributeChangeData& change)
{
    const BackdoorSendData message = MakeAttributeChangeMessage(change);
    const auto send = [&](IDOF_KyNodeLocal& proxy) { proxy.SendNodeMessage(kNMSG_AttributeChange, message); };
    CallAssignedNodes("notifyPeerProcessorNodeOfAttributeChange", send);
}

void DOF_KyAppNode::OnIntAttributeStored(int32_t key, int32_t value, int32_t)
{
    if (key == kATR_MeterLevel || key == kATR_PeerMeterLevel)
        Client().StoreNodeAttribute(key, value);
    if (key == kATR_MeterLevel)
        if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
            updates->NotifyWork();  // its meters may stream now
}

// ---- Receiving ----

int32_t DOF_KyAppNode::RaiseNamedEvent(const char* name, int32_t event, bool logAnswer, KyNodeEventPayload first,
                                       KyNodeEventPayload second)
{
    QLS::Log(QLS::kTags<QLS::kInfo>, "node->OnCallback( %s ) crb node: 0x%x", name, static_cast<uint32_t>(nodeId_));
    const int32_t answer = RaiseClientEvent(event, 0, first, second);
    if (logAnswer)
        QLS::Log(QLS::kTags<QLS::kInfo>, "return status: %d", answer);
    return answer;
}

void DOF_KyAppNode::PostPreferences(bool flag)
{
    int32_t value = flag ? 1 : 0;
    RaiseNamedEvent("kEVT_NODE_PostPreferences", kEVT_NODE_PostPreferences, false, IntPayload(value));
}

void DOF_KyAppNode::RaiseReserved3(int32_t a, int32_t b)
{
    RaiseNamedEvent("kEVT_NODE_Reserved_3", kEVT_NODE_Reserved_3, false, IntPayload(a), IntPayload(b));
}

void DOF_KyAppNode::RaiseCommandProcThaw(const BackdoorSendData& record)
{
    tString text = record.texts.empty() ? tString() : record.texts.front();
    RaiseNamedEvent("kEVT_RazevReserved_CommandProcThaw", kEVT_RazevReserved_CommandProcThaw, false,
                    KyNodeEventPayload{kPayloadWideText, &text});
}

void DOF_KyAppNode::doNodeLevelAttributeChange(const BackdoorSendData& record)
{
    AttributeChangeData change;
    if (!ReadAttributeChangeMessage(record, change))
        return;
    KyAttributes& store = Attributes();
    const int32_t key = static_cast<int32_t>(change.intKey);
    if (!change.keyIsString && !change.valueIsString) {
        store.SetAttribute2(key, change.intValue, false);
        if (key == kATR_AttachedNodesPresent && change.intValue == 1) {
            if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
                updates->SetMulticast(true);
        }
    } else if (!change.keyIsString) {
        store.SetAttribute2(key, change.valueText, false);
    } else if (!change.valueIsString) {
        store.SetAttribute(change.keyText, change.intValue, 0);
    } else {
        store.SetAttribute(change.keyText, change.valueText, 0);
    }
    QLS::Log(QLS::kTags<QLS::kInfo>,
             "Node->doNodeLevelAttributeChange( %s, ... ) CRB Node: 0x%x, (\"%S\", \"%S\") (%d, %d)",
             AttributeEventName(change.changeKind), static_cast<uint32_t>(nodeId_), change.keyText, change.valueText,
             key, change.intValue);
    RaiseClientEvent(static_cast<int32_t>(change.changeKind), 0, KyNodeEventPayload{kPayloadAttributeChange, &change});
}

void DOF_KyAppNode::RaiseNodeEvent(int32_t code, int32_t a, int32_t b)
{
    RaiseClientEvent(code, 0, IntPayload(a), IntPayload(b));
}

void DOF_KyAppNode::RaiseTestEvent(const BackdoorSendData& record)
{
    KyTestEventRecord event;
    for (size_t i = 0; i < 3; ++i)
        event.values[i] = record.values[i + 1];
    KyNodeDataBlock block{0, static_cast<int32_t>(sizeof event), reinterpret_cast<const uint8_t*>(&event)};
    RaiseClientEvent(kEVT_TestEvent, 0, KyNodeEventPayload{kPayloadDataBlock, &block});
}

void DOF_KyAppNode::ForwardRelMgrEvent(int32_t code, const BackdoorSendData& record)
{
    if (code == kNMSG_RelMgrFirst || code == kNMSG_RelMgrSecond || code == kNMSG_RelMgrThird)
        Client().ForwardRelationshipMessage(code, record);
}
