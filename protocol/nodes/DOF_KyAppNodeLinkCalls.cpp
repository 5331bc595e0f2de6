// The application node's answers to the periodic update thread.
#include "protocol/model/KyPeriodicUpdateThread.h"

namespace {

// Until the application node is in this tree the thread has no node to ask;
// the place of DOF_KyAppNode's kind, meter levels, reaping, heartbeats and
// time stamps.
class AppNodeLinkCalls final : public KyPeriodicUpdateThread::NodeCalls {
public:
    int32_t Kind(DOF_KyAppNode&) override { return 0; }
    std::pair<int32_t, int32_t> MeterLevels(DOF_KyAppNode&) override { return {2, 2}; }
    void PropagatePeerLevel(DOF_KyAppNode&, int32_t) override {}
    void SendMeterBatch(DOF_KyAppNode&) override {}
    void ReapSilentPeers(DOF_KyAppNode&) override {}
    void SendHeartbeat(DOF_KyAppNode&) override {}
    void ResetPeerTimeStamps(DOF_KyAppNode&) override {}
};

}  // namespace

std::unique_ptr<KyPeriodicUpdateThread::NodeCalls> KyMakeAppNodeLinkCalls()
{
    return std::make_unique<AppNodeLinkCalls>();
}
