// KyNodeDispatchGuard: holds the lock under which a node's incoming calls
// run, for node work that must not overlap them (reaping, shutdown): the
// process-wide dispatch lock once the node is published. Before that its
// module dispatches nothing, so nothing is taken.
#pragma once

#include <optional>

#include "framework/ServerModule.h"
#include "platform/KyLock.h"
#include "protocol/nodes/DOF_KyNode.h"

class KyNodeDispatchGuard {
public:
    explicit KyNodeDispatchGuard(DOF_KyNode& node)
    {
        if (node.Module().UsesSharedLock())
            hold_.emplace(KyDOF::ServerModule::DispatchLock());
    }

private:
    std::optional<KyScopedLock> hold_;
};
