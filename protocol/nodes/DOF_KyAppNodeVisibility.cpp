// The application node's share of the multi-meter visibility: a surface
// node tells its processor node which multi-meters it shows (node method
// 139); the processor node counts the uses, tells its client and, above
// level 2, every attached node (node method 140), whose client hears it too.
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/QLSLog.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyAttributes.h"
#include "protocol/nodes/KyNodeAttributeIds.h"

namespace {

constexpr int32_t kLowestForwardedLevel = 3;

// The handle of a client object in a visibility change: a multi-meter
// control with an implementation names itself by its visibility
// registration in the client node object's handle table; any other object
// by (0, 0). The place of the multi-meter controls: until they exist no
// object is one.
DOF_RAZEV_Types::IdPair VisibilityHandleOf(KyCommonLegacy*)
{
    return {};
}

// The multi-meter control a handle names in the client node object's
// handle table (index inside the table, unique id equal, not deleted). The
// place of the multi-meter controls: until they exist no handle resolves,
// so nothing is counted, shown or hidden.
bool ResolvesToMultiMeter(const DOF_RAZEV_Types::IdPair&)
{
    return false;
}

}  // namespace

void DOF_KyAppNode::RaiseVisibilityChanged(std::vector<KyVisibilityRecord>& hidden,
                                           std::vector<KyVisibilityRecord>& shown, int32_t nodeId)
{
    QLS::Log(QLS::kTags<QLS::kInfo>, "node->OnCallback( kEVT_NODE_VisibilityChanged ) crb node: 0x%x",
             static_cast<const void*>(this));
    int32_t id = nodeId;
    RaiseClientEvent(kEVT_NODE_VisibilityChanged, 0, {kPayloadVisibilityList, &hidden},
                     {kPayloadVisibilityList, &shown}, {kPayloadInt, &id});
}

void DOF_KyAppNode::DoChangeVisibility(std::vector<KyCommonLegacy*> released, std::vector<KyCommonLegacy*> acquired)
{
    std::vector<DOF_RAZEV_Types::IdPair> releasedHandles;
    std::vector<DOF_RAZEV_Types::IdPair> acquiredHandles;
    releasedHandles.reserve(released.size());
    acquiredHandles.reserve(acquired.size());
    for (KyCommonLegacy* object : released)
        releasedHandles.push_back(VisibilityHandleOf(object));
    for (KyCommonLegacy* object : acquired)
        acquiredHandles.push_back(VisibilityHandleOf(object));
    std::shared_ptr<IDOF_KyNodeLocal> proxy;
    {
        KyScopedLock hold(peerLock_);
        proxy = peerProxy_;
    }
    if (proxy == nullptr)
        return;
    try {
        proxy->ChangeVisibility(releasedHandles, acquiredHandles);
    } catch (...) {
        QLS::Log(QLS::kTags<QLS::kError>, "Exception occurred during DOF_KyAppNode::DoChangeVisibility");
    }
}

void DOF_KyAppNode::OnVisibilityHandlesChanged(const std::vector<DOF_RAZEV_Types::IdPair>& released,
                                               const std::vector<DOF_RAZEV_Types::IdPair>& acquired)
{
    ProcLocalModifyVisHandlesAndIssueCallbacks(released, acquired, false);
}

void DOF_KyAppNode::ProcLocalModifyVisHandlesAndIssueCallbacks(const std::vector<DOF_RAZEV_Types::IdPair>& released,
                                                               const std::vector<DOF_RAZEV_Types::IdPair>& acquired,
                                                               bool)
{
    std::vector<DOF_RAZEV_Types::IdPair> hiddenHandles;
    std::vector<KyVisibilityRecord> hidden;
    std::vector<KyVisibilityRecord> shown;
    std::vector<DOF_RAZEV_Types::OneVisibilityRecord> shownWire;
    // Released handles whose use count falls to 0 become hidden, acquired
    // ones that were invisible become shown: both need a multi-meter.
    for (const DOF_RAZEV_Types::IdPair& handle : released) {
        if (ResolvesToMultiMeter(handle))
            hiddenHandles.push_back(handle);
    }
    for (const DOF_RAZEV_Types::IdPair& handle : acquired)
        ResolvesToMultiMeter(handle);

    RaiseVisibilityChanged(hidden, shown, nodeId_);

    int32_t level = 0;
    Attributes().GetAttribute(kATR_MeterLevel, level);
    if (level < kLowestForwardedLevel)
        return;
    CallAttachedNodes("ProcLocalModifyVisHandlesAndIssueCallbacks",
                      [&](IDOF_KyNodeLocal& proxy) { proxy.VisibilityChanged(hiddenHandles, shownWire); });
}

void DOF_KyAppNode::OnPeerVisibilityChanged(const std::vector<DOF_RAZEV_Types::IdPair>& hiddenHandles,
                                            const std::vector<DOF_RAZEV_Types::OneVisibilityRecord>& records)
{
    std::vector<KyVisibilityRecord> hidden;
    std::vector<KyVisibilityRecord> shown;
    for (const DOF_RAZEV_Types::IdPair& handle : hiddenHandles)
        ResolvesToMultiMeter(handle);
    for (const DOF_RAZEV_Types::OneVisibilityRecord& record : records)
        ResolvesToMultiMeter({record.objectKeyA, record.objectKeyB});
    int32_t peerNodeId = 0;
    {
        KyScopedLock hold(peerLock_);
        peerNodeId = peerNodeId_;
    }
    RaiseVisibilityChanged(hidden, shown, peerNodeId);
}
