// The application node's share of the multi-meter visibility: a surface
// node tells its processor node which multi-meters it shows (node method
// 139); the processor node counts the uses, tells its client and, above
// level 2, every attached node (node method 140), whose client hears it too.
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "framework/KyHandleTable.h"
#include "framework/KyMeterBatch.h"
#include "platform/QLSLog.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyNodeAttributeIds.h"
#include "protocol/core/KyObjectCallLease.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyVisibleMeter.h"

namespace {

constexpr int32_t kLowestForwardedLevel = 3;
constexpr int32_t kHidden = -1;

// The multi-meter control a handle names in the client node object's table
// (index inside the table, unique id equal, not deleted), leased so that it
// stays while the caller uses it; null when the handle names none. The
// batched meter lock is held across the look-up: a meter leaves the table
// under it before it closes to calls.
KyVisibleMeter* ResolveMultiMeter(KyNodeClient& client, const DOF_RAZEV_Types::IdPair& handle, KyObjectCallLease& lease)
{
    KyMeterBatch* channel = client.MeterChannel();
    if (channel == nullptr)
        return nullptr;
    KyScopedLock hold(KyMeterBatch::GetLock());
    void* object = nullptr;
    if (channel->GetMeterControlTable().Lookup(handle.first, static_cast<uint32_t>(handle.second), object) !=
            KyHandleTable::kOk ||
        object == nullptr)
        return nullptr;
    auto* meter = static_cast<ImplKyObject*>(object);
    return meter->LeaseForCall(lease) ? dynamic_cast<KyVisibleMeter*>(meter) : nullptr;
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

void DOF_KyAppNode::DoChangeVisibility(const std::vector<DOF_RAZEV_Types::IdPair>& releasedHandles,
                                       const std::vector<DOF_RAZEV_Types::IdPair>& acquiredHandles)
{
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
                                                               bool local)
{
    std::vector<DOF_RAZEV_Types::IdPair> hiddenHandles;
    std::vector<KyVisibilityRecord> hidden;
    std::vector<KyVisibilityRecord> shown;
    std::vector<DOF_RAZEV_Types::OneVisibilityRecord> shownWire;
    // A released meter is hidden once no surface shows it any more.
    for (const DOF_RAZEV_Types::IdPair& handle : released) {
        KyObjectCallLease lease;
        KyVisibleMeter* meter = ResolveMultiMeter(Client(), handle, lease);
        if (meter == nullptr)
            continue;
        if (!local && !meter->ReleaseMeterSlot())
            continue;
        hiddenHandles.push_back(handle);
        hidden.push_back(meter->DescribeVisibility(false, kHidden));
    }
    // An acquired meter is shown when it was invisible before (always when
    // local); every surface hears its slot, format and legs.
    for (const DOF_RAZEV_Types::IdPair& handle : acquired) {
        KyObjectCallLease lease;
        KyVisibleMeter* meter = ResolveMultiMeter(Client(), handle, lease);
        if (meter == nullptr)
            continue;
        int32_t slot = kHidden;
        const bool wasInvisible = !local && meter->AcquireMeterSlot(slot);
        shownWire.push_back(meter->DescribeForWire());
        if (local || wasInvisible)
            shown.push_back(meter->DescribeVisibility(true, 0));
    }

    // Whether the attached nodes hear follows the level at the change: the
    // client hears first and may change the level from its handler (or have
    // it changed once it heard), which concerns later changes only.
    int32_t level = 0;
    Attributes().GetAttribute(kATR_MeterLevel, level);
    RaiseVisibilityChanged(hidden, shown, nodeId_);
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
    for (const DOF_RAZEV_Types::IdPair& handle : hiddenHandles) {
        KyObjectCallLease lease;
        KyVisibleMeter* meter = ResolveMultiMeter(Client(), handle, lease);
        if (meter == nullptr)
            continue;
        meter->SetVisibilityValue(kHidden);
        KyVisibilityRecord record = meter->DescribeVisibility(false, kHidden);
        record.legs.fill(0);
        hidden.push_back(record);
    }
    for (const DOF_RAZEV_Types::OneVisibilityRecord& wire : records) {
        KyObjectCallLease lease;
        KyVisibleMeter* meter = ResolveMultiMeter(Client(), {wire.objectKeyA, wire.objectKeyB}, lease);
        if (meter == nullptr)
            continue;
        meter->SetVisibilityValue(wire.number);
        const std::vector<int32_t> legs(wire.values.begin(), wire.values.end());
        meter->SetFormat(static_cast<uint32_t>(wire.flags), legs, false);
        shown.push_back(meter->DescribeVisibility(true, 0));
    }
    int32_t peerNodeId = 0;
    {
        KyScopedLock hold(peerLock_);
        peerNodeId = peerNodeId_;
    }
    RaiseVisibilityChanged(hidden, shown, peerNodeId);
}
