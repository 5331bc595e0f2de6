// The application node's construction, registration of processors and
// surfaces, identity, AppSet table, unassignment when a peer goes, and its
// small node operations. Attaching and peer lookup are in
// DOF_KyAppNodePeers.cpp, node messages and client events in
// DOF_KyAppNodeMessages.cpp, the upkeep in DOF_KyAppNodeUpkeep.cpp.
//
// A processor or surface joins and leaves the node through its registered
// side (KyRegisteredProcessor, KyRegisteredSurface: name prefixes, the node
// binding, unassignment and release); the node's later calls into the
// registered objects go through ForEachRegisteredProcessor and
// ForEachRegisteredSurface, with no node lock held.
#include "protocol/nodes/DOF_KyAppNode.h"

#include <algorithm>

#include "platform/KyUniqueId.h"
#include "platform/QLSLog.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyHostProgram.h"
#include "protocol/core/KyNodeAttributeIds.h"
#include "protocol/core/KyPersistencePath.h"
#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/KyAppSetFile.h"
#include "protocol/nodes/KyNoRefresh.h"
#include "protocol/nodes/KyNodeDispatchGuard.h"
#include "protocol/nodes/KyNodeTables.h"
#include "protocol/nodes/KyNodeUpdates.h"
#include "protocol/nodes/KyReapTimeout.h"

namespace {

// Node attributes written here.
constexpr int32_t kATR_HostKind = 64;
constexpr int32_t kATR_NodeKind = 78;
constexpr int32_t kInitialMeterLevel = 2;

// Notifications sent at registration.
constexpr int32_t kNotifyProcessorRegistered = 11;
constexpr int32_t kNotifyProcessorUnregistered = 14;
constexpr int32_t kNotifySurfaceRegistered = 12;
constexpr int32_t kNotifySurfaceUnregistered = 15;

// A registration handle carries the client's object numbers: the index in
// its low half, the serial in its high half.
KyRegisteredObject MakeRecord(KyRegisteredContainer& registrant, uint64_t handle)
{
    KyRegisteredObject record;
    record.registrant = &registrant;
    record.implementation = &registrant.RegisteredObject();
    record.index = static_cast<uint32_t>(handle);
    record.serial = static_cast<uint32_t>(handle >> 32);
    return record;
}

// Takes the record of registrant out of the list; whether there was one.
bool TakeRecord(std::vector<KyRegisteredObject>& records, const KyRegisteredContainer* registrant)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const KyRegisteredObject& record) { return record.registrant == registrant; });
    if (found == records.end())
        return false;
    records.erase(found);
    return true;
}

// Each list holds registrants of its kind only.
template <class Registrant>
void ListRegistrants(const std::vector<KyRegisteredObject>& records, std::vector<Registrant*>& registrants)
{
    registrants.clear();
    for (const KyRegisteredObject& record : records)
        registrants.push_back(static_cast<Registrant*>(record.registrant));
}

}  // namespace

DOF_KyAppNode::DOF_KyAppNode(KyNodeClient& client) : DOF_KyNode(client)
{
    nodeId_ = static_cast<int32_t>(KyMakeUniqueId());
    Redirector().SetNodeID(nodeId_);
    KyReapTimeout::ReadHeartbeatSetting();
    KyReadNoRefreshSetting();
    KyAttributes& store = Attributes();
    store.SetAttribute2(kATR_HostKind, KyHostKind(), false);
    store.SetAttribute2(kATR_NodeKind, kKindUndecided, false);
    store.SetAttribute2(kATR_MeterLevel, kInitialMeterLevel, false);
    store.SetAttribute2(kATR_PeerMeterLevel, kInitialMeterLevel, false);
}

DOF_KyAppNode::~DOF_KyAppNode()
{
    // No remote call may reach the slots of this class once it is being
    // taken apart: the receive threads stop first.
    DOF_KyNode::WithdrawService();
    StopPeriodicUpdates();
    {
        KyScopedLock held(listsLock_);
        processors_.clear();
        surfaces_.clear();
    }
    tString peerPersistenceId;
    {
        KyScopedLock held(peerLock_);
        peerPersistenceId = peerPersistenceId_;
    }
    // The tables received from the peer processor node go with the node.
    KyNodeTables* tables = KyInstalledNodeTables();
    if (!peerPersistenceId.empty() && tables != nullptr)
        tables->RemoveTablesFromSource(peerPersistenceId);
}

// ---- Registration ----

int32_t DOF_KyAppNode::RegisterProcessor(KyRegisteredProcessor& processor, uint64_t handle)
{
    const bool freezeHere = !NodeIsFrozen();
    if (freezeHere)
        FreezeNode();
    if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
        updates->StartForProcessor();
    processor.JoinNode(*this);
    {
        KyScopedLock held(listsLock_);
        processors_.push_back(MakeRecord(processor, handle));
    }
    client_.ProcessorRegistration(processor, true);
    nodeKind_.store(kKindProcessor);
    DoSendNotificationToSurfaceNode(kNotifyProcessorRegistered);
    Attributes().SetAttribute2(kATR_NodeKind, kKindProcessor, false);
    if (freezeHere)
        ThawNode();
    return 0;
}

int32_t DOF_KyAppNode::UnregisterProcessor(KyRegisteredProcessor& processor)
{
    const bool freezeHere = !NodeIsFrozen();
    if (freezeHere)
        FreezeNode();
    // The record goes first, so that no other node finds the processor while
    // it lets its surfaces go.
    bool found;
    {
        KyScopedLock held(listsLock_);
        found = TakeRecord(processors_, &processor);
    }
    if (found)
        processor.LeaveNode(false);
    client_.ProcessorRegistration(processor, false);
    if (found)
        DoSendNotificationToSurfaceNode(kNotifyProcessorUnregistered);
    if (freezeHere)
        ThawNode();
    return found ? 0 : KyStatus::kNotFound;
}

int32_t DOF_KyAppNode::UnregisterAllProcessors()
{
    std::vector<KyRegisteredObject> taken;
    bool freezeHere = false;
    {
        KyScopedLock held(listsLock_);
        freezeHere = !processors_.empty() && !NodeIsFrozen();
    }
    if (freezeHere)
        FreezeNode();
    {
        KyScopedLock held(listsLock_);
        taken.swap(processors_);
    }
    for (const KyRegisteredObject& record : taken) {
        auto& processor = static_cast<KyRegisteredProcessor&>(*record.registrant);
        processor.LeaveNode(true);
        client_.ProcessorRegistration(processor, false);
    }
    if (freezeHere)
        ThawNode();
    return 0;
}

int32_t DOF_KyAppNode::RegisterSurface(KyRegisteredSurface& surface, uint64_t handle)
{
    if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
        updates->StartForSurface();
    KyPrimitiveTableRecord::SetSharingActive();
    surface.JoinNode(*this);
    {
        KyScopedLock held(listsLock_);
        surfaces_.push_back(MakeRecord(surface, handle));
    }
    nodeKind_.store(kKindSurface);
    processorSide_.store(false);
    client_.SurfaceRegistration(surface, true);
    Attributes().SetAttribute2(kATR_NodeKind, kKindSurface, false);
    DoSendNotificationToProcessorNode(kNotifySurfaceRegistered);
    return 0;
}

int32_t DOF_KyAppNode::UnregisterSurface(KyRegisteredSurface& surface)
{
    bool found;
    {
        KyScopedLock held(listsLock_);
        found = TakeRecord(surfaces_, &surface);
    }
    if (found)
        surface.LeaveNode();
    client_.SurfaceRegistration(surface, false);
    if (!found)
        return KyStatus::kNotFound;
    DoSendNotificationToProcessorNode(kNotifySurfaceUnregistered);
    return 0;
}

int32_t DOF_KyAppNode::UnregisterAllSurfaces()
{
    std::vector<KyRegisteredObject> taken;
    {
        KyScopedLock held(listsLock_);
        taken.swap(surfaces_);
    }
    for (const KyRegisteredObject& record : taken) {
        auto& surface = static_cast<KyRegisteredSurface&>(*record.registrant);
        surface.LeaveNode();
        client_.SurfaceRegistration(surface, false);
    }
    return 0;
}

int32_t DOF_KyAppNode::GetContainedProcessors(std::vector<KyRegisteredProcessor*>& processors)
{
    KyScopedLock held(listsLock_);
    ListRegistrants(processors_, processors);
    return 0;
}

int32_t DOF_KyAppNode::GetContainedSurfaces(std::vector<KyRegisteredSurface*>& surfaces)
{
    if (GetNodeKind() == kKindProcessor)
        return KyStatus::kUnknownKind;
    KyScopedLock held(listsLock_);
    ListRegistrants(surfaces_, surfaces);
    return 0;
}

// ---- Identity ----

int32_t DOF_KyAppNode::SetPersistenceID(const tString& id)
{
    Attributes().SetAttribute2(kATR_SimplePersistenceID, id, false);
    Attributes().SetAttribute2(kATR_FullPersistenceID, id, false);
    PassNamesToRegistered();
    return 0;
}

int32_t DOF_KyAppNode::SetSimpleFriendlyName(const tString& name)
{
    Attributes().SetAttribute2(kATR_SimpleFriendlyName, name, false);
    PassNamesToRegistered();
    return 0;
}

int32_t DOF_KyAppNode::SetUserVisibleName(const tString& name)
{
    Attributes().SetAttribute2(kATR_SimpleUserVisibleName, name, false);
    PassNamesToRegistered();
    return 0;
}

void DOF_KyAppNode::PassNamesToRegistered()
{
    ForEachRegisteredProcessor([this](KyRegisteredProcessor& processor) { processor.FollowNodeNames(*this); });
    ForEachRegisteredSurface([this](KyRegisteredSurface& surface) { surface.FollowNodeNames(*this); });
}

// ---- AppSet table ----

int32_t DOF_KyAppNode::SetAppsetForSurface(const tString& className, const tString&, const tString& path)
{
    tString uid;
    const int32_t result = ReadAppSetUID(path, uid);
    if (result == 0)
        StoreAppSet(className, KyAppSetEntry{path, uid});
    return result;
}

int32_t DOF_KyAppNode::ReadAppSetUID(const tString& path, tString& uid)
{
    return KyReadAppSetUID(path, uid);
}

int32_t DOF_KyAppNode::ReadWholeFile(const tString& path, std::vector<uint8_t>& bytes)
{
    return KyReadFileBytes(path, bytes);
}

// ---- Unassignment when a peer goes ----

bool DOF_KyAppNode::UnassignAllProcessorsWithThisNodeId(int32_t nodeId, bool flag, bool wait)
{
    KyUnassignmentScope running(processorsUnassigning_, nodeId, wait);
    if (!running.Admitted())
        return true;
    QLS::Log(QLS::kTags<QLS::kInfo>, "DOF_KyAppNode::UnassignAllProcessorsWithThisNodeId, remote node %X",
             static_cast<uint32_t>(nodeId));
    ForEachRegisteredProcessor([&](KyRegisteredProcessor& processor) { processor.UnassignAllOfNode(nodeId, flag); });
    return true;
}

bool DOF_KyAppNode::UnassignAllSurfacesWithThisNodeId(int32_t nodeId, bool flag)
{
    {
        KyUnassignmentScope running(surfacesUnassigning_, nodeId, false);
        if (!running.Admitted())
            return true;
        ForEachRegisteredSurface(
            [&](KyRegisteredSurface& surface) { surface.UnassignAllProcessorsOfNode(nodeId, flag); });
    }
    RaiseNamedEvent("kEVT_Unassignment", kEVT_Unassignment, true);
    return true;
}

bool DOF_KyAppNode::UnassignByPeerPersistenceId(const tString& pattern, bool flag)
{
    tString peerPersistenceId;
    int32_t peerNodeId;
    {
        KyScopedLock held(peerLock_);
        peerPersistenceId = peerPersistenceId_;
        peerNodeId = peerNodeId_;
    }
    if (pattern != peerPersistenceId && pattern != u"*")
        return false;
    return UnassignAllSurfacesWithThisNodeId(peerNodeId, flag);
}

// ---- Node commands and other operations ----

bool DOF_KyAppNode::ExpandPersistencePath(tString& path, const tString& ownId)
{
    return ExpandOwnPersistencePath(path, ownId);
}

bool DOF_KyAppNode::FindByPersistencePath(const std::vector<tString>& components, size_t index)
{
    if (index >= components.size())
        return false;
    bool found = false;
    bool resolved = false;
    ForEachRegisteredProcessor([&](KyRegisteredProcessor& processor) {
        tString id;
        if (found || processor.RegisteredObject().GetStringAttributeW(kATR_FullPersistenceID, id) != 0 ||
            id != components[index])
            return;
        found = true;
        resolved = processor.ResolvePersistencePath(components, index + 1);
    });
    return resolved;
}

void DOF_KyAppNode::SetOnline(bool online)
{
    online_.store(online);
    Redirector().SetNodeOnline(online);
}

void DOF_KyAppNode::SetShuttingDown(bool shuttingDown)
{
    shuttingDown_.store(shuttingDown);
    ForEachRegisteredProcessor(
        [shuttingDown](KyRegisteredProcessor& processor) { processor.SetAssignmentHold(shuttingDown); });
}

bool DOF_KyAppNode::NodeIsFrozen()
{
    return IsFrozen();
}

void DOF_KyAppNode::StopPeriodicUpdates()
{
    // RemoveNode waits for the thread's call into this node to end. A detach
    // runs this on a receive thread that holds the dispatch lock, and the
    // thread's call (reaping) may be waiting for that very lock: the lock is
    // given up for the wait.
    if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
        updates->RemoveNode(*this);
}

void DOF_KyAppNode::PropagatePeerLevel(int32_t level)
{
    ForEachRegisteredProcessor([level](KyRegisteredProcessor& processor) { processor.PropagatePeerLevel(level); });
}
