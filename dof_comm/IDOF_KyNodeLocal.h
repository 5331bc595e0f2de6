// IDOF_KyNodeLocal: a node proxy that owns its own client module,
// aimed at the node-browser service of one named node instance, and binds
// itself when it is constructed (or stays unbound when the node did not come
// online in time).
#pragma once

#include <chrono>
#include <string>

#include "dof_comm/IDOF_KyNode.h"
#include "framework/ClientModule.h"

class IDOF_KyNodeLocal : public KyDOF::Node::IDOF_KyNode {
public:
    using Clock = std::chrono::steady_clock;

    // Blocks until the service is ONLINE or one state change took longer
    // than kOnlineWaitMilliseconds; never fails.
    explicit IDOF_KyNodeLocal(const std::string& instanceName);
    // Only starts finding and connecting the service; FinishConnect waits.
    // Many proxies made this way connect at the same time.
    IDOF_KyNodeLocal(const std::string& instanceName, Clock::time_point onlineDeadline);
    // Waits until the service is ONLINE or the deadline given to the
    // constructor passed, then binds (or stays unbound).
    void FinishConnect();
    // Takes the client module out of the broker.
    ~IDOF_KyNodeLocal() override;

    IDOF_KyNodeLocal(const IDOF_KyNodeLocal&) = delete;
    IDOF_KyNodeLocal& operator=(const IDOF_KyNodeLocal&) = delete;

    static constexpr int32_t kOnlineWaitMilliseconds = 5000;

    const std::string& GetInstanceName() const { return instanceName_; }
    KyDOF::ClientModule& Module() { return module_; }

private:
    // Starts the pairing of the module.
    void StartConnect();

    std::string instanceName_;
    KyDOF::ClientModule module_;
    Clock::time_point onlineDeadline_;
};
