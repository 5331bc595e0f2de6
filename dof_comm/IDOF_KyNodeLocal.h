// IDOF_KyNodeLocal: a node proxy that owns its own client module,
// aimed at the node-browser service of one named node instance, and binds
// itself when it is constructed (or stays unbound when the node did not come
// online in time).
#pragma once

#include <string>

#include "dof_comm/IDOF_KyNode.h"
#include "framework/ClientModule.h"

class IDOF_KyNodeLocal : public KyDOF::Node::IDOF_KyNode {
public:
    // Blocks until the service is ONLINE or one state change took longer
    // than kOnlineWaitMilliseconds; never fails.
    explicit IDOF_KyNodeLocal(const std::string& instanceName);
    // Takes the client module out of the broker.
    ~IDOF_KyNodeLocal() override;

    IDOF_KyNodeLocal(const IDOF_KyNodeLocal&) = delete;
    IDOF_KyNodeLocal& operator=(const IDOF_KyNodeLocal&) = delete;

    static constexpr int32_t kOnlineWaitMilliseconds = 5000;

    const std::string& GetInstanceName() const { return instanceName_; }
    KyDOF::ClientModule& Module() { return module_; }

private:
    std::string instanceName_;
    KyDOF::ClientModule module_;
};
