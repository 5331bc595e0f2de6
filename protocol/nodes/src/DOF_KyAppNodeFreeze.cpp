// The application node's freeze and thaw of its attached surface nodes
// around changes to a processor node, and its shutdown.
#include <exception>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyFreezePasses.h"
#include "protocol/nodes/KyNodeDispatchGuard.h"
#include "protocol/nodes/KyNodeUpdates.h"

void DOF_KyAppNode::DropFailedAttachedNodes(const KyAttachedNodes& nodes, const std::vector<int32_t>& status)
{
    // Not under the dispatch lock: a freeze may run inside a registration
    // that holds the lists lock, which incoming calls take after it.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (status[i] == kFreeze_Failed)
            DropAttachedNode(nodes[i].nodeId, nullptr, false);
    }
}

int32_t DOF_KyAppNode::FreezeNode()
{
    if (processorSide_.load()) {
        if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
            updates->PauseForFreeze();
    }
    if (IsFrozen())
        return 0;
    freezing_.store(true);
    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    const KyFreezeOutcome outcome = KyRunFreezePasses(nodes.size(), [&nodes](size_t i) -> int32_t {
        if (nodes[i].proxy == nullptr)
            return kFreeze_Failed;
        try {
            int32_t answer = 0;
            if (nodes[i].proxy->Freeze(answer) != 0)
                return kFreeze_Failed;
            return answer;  // the attached node's client: 1 frozen, 0 not yet
        } catch (...) {
            QLS::Log(QLS::kTags<QLS::kError>, "Exception occurred during DOF_KyAppNode::Freeze");
            return kFreeze_Failed;
        }
    });
    const tString self = SimplePersistenceId();
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (outcome.gaveUp[i])
            QLS::Log(QLS::kTags<QLS::kWarning>,
                     "RAZEV: %S gave up freezing attached surface node, unique id: %X, pers id: %S; it is removed",
                     self, nodes[i].nodeId, nodes[i].persistenceId);
    }
    DropFailedAttachedNodes(nodes, outcome.status);
    frozen_.store(true);
    freezing_.store(false);
    ForEachRegisteredProcessor([](KyRegisteredProcessor& processor) { processor.FreezeAssignedRemotePeers(false); });
    return 0;
}

int32_t DOF_KyAppNode::ThawNode()
{
    ForEachRegisteredProcessor([](KyRegisteredProcessor& processor) { processor.ThawAssignedRemotePeers(false); });
    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    std::vector<int32_t> status(nodes.size(), kFreeze_Frozen);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].proxy == nullptr) {
            status[i] = kFreeze_Failed;
            continue;
        }
        try {
            nodes[i].proxy->Thaw();
        } catch (...) {
            QLS::Log(QLS::kTags<QLS::kError>, "Exception occurred during DOF_KyAppNode::Thaw");
            status[i] = kFreeze_Failed;
        }
    }
    DropFailedAttachedNodes(nodes, status);
    frozen_.store(false);
    if (processorSide_.load()) {
        if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
            updates->ResumeAfterThaw();
    }
    return 0;
}

int32_t DOF_KyAppNode::ShutDown()
{
    {
        KyNodeDispatchGuard dispatch(*this);
        RemoteUnassign(std::string(), true);
        SetOnline(false);
        SetShuttingDown(true);
    }
    DisconnectAllPeers();
    return 0;
}
