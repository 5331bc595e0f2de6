// The application node's answers to the periodic update thread.
#include "dof_comm/IDOF_KyNodeLocal.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyNodeAttributeIds.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

// Holds no state of its own: each answer is worked out from the node passed in, so one object can
// serve several nodes.
class AppNodeLinkCalls final : public KyPeriodicUpdateThread::NodeCalls {
public:
    int32_t Kind(DOF_KyAppNode& node) override { return node.GetNodeKind(); }
    std::pair<int32_t, int32_t> MeterLevels(DOF_KyAppNode& node) override
    {
        // The node's store holds what the client node object copies.
        int32_t level = 0;
        // Both start at 0, so an attribute the store does not write is reported as 0. The second
        // of the pair is the peer's level.
        int32_t mode = 0;
        node.Attributes().GetAttribute(kATR_MeterLevel, level);
        node.Attributes().GetAttribute(kATR_PeerMeterLevel, mode);
        return {level, mode};
    }
    void PropagatePeerLevel(DOF_KyAppNode& node, int32_t level) override { node.PropagatePeerLevel(level); }
    void SendMeterBatch(DOF_KyAppNode& node) override { node.Client().SendPendingMeters(); }
    bool HasMeters(DOF_KyAppNode& node) override { return node.Client().HasMeters(); }
    void ReapSilentPeers(DOF_KyAppNode& node) override { node.ReapSilentPeers(); }
    void SendHeartbeat(DOF_KyAppNode& node) override { node.SendHeartbeat(); }
    void ResetPeerTimeStamps(DOF_KyAppNode& node) override { node.ResetPeerTimeStamps(); }
    // Returns false when the link cannot take the batch now: no proxy is found for remoteNodeId
    // or, for a multicast, its module is not online. True says only that the batch was handed to
    // the proxy; the outcome of the send is not looked at.
    bool SendBatch(DOF_KyAppNode& node, int32_t remoteNodeId, bool multicast, uint32_t senderId,
                   const std::vector<uint8_t>& batch) override
    {
        std::shared_ptr<IDOF_KyNodeLocal> proxy;
        if (!node.FindPeerProxy(remoteNodeId, proxy) || proxy == nullptr)
            return false;
        // Only a multicast tests the module's state; a direct batch is handed over whatever that
        // state is.
        if (multicast) {
            // One send carries the batch for every link: a peer that has
            // gone leaves it to the next link.
            if (proxy->Module().GetState() != KyDOF::ClientModule::kOnline)
                return false;
            proxy->SendBatchedValuesMulti(senderId, 0, batch);
        } else
            proxy->SendBatchedValues(senderId, 0, batch);
        return true;
    }
};

}  // namespace

std::unique_ptr<KyPeriodicUpdateThread::NodeCalls> KyMakeAppNodeLinkCalls()
{
    return std::make_unique<AppNodeLinkCalls>();
}
