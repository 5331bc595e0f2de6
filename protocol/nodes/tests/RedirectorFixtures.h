// Fixtures of the node call redirector's tests: implementation objects of
// each family that record the operations called on them (through the
// generated forwarders) and answer a status of their own, and an owner whose
// peers, node kind and failing calls the test decides.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "protocol/core/ImplKyObject.h"
#include "protocol/nodes/DOF_NodeCallRedirector.h"
#include "protocol/nodes/ImplKyControlDualJoystickOperations.h"
#include "protocol/nodes/ImplKyControlKnobCellArrayOperations.h"
#include "protocol/nodes/ImplKyControlMultiMeterOperations.h"
#include "protocol/nodes/ImplKyControlOperations.h"
#include "protocol/nodes/ImplKyControlSwitchOperations.h"
#include "protocol/nodes/ImplKyProcessorOperations.h"
#include "protocol/nodes/ImplKySurfaceOperations.h"

// The status a recording object answers to node method N.
inline int32_t AnswerOf(uint16_t method)
{
    return 1000 + method;
}

// An implementation object of the families whose forwarders it derives
// from; every operation records the first node method that reaches it.
template <template <class> class... Forwarders>
class RecordingObject : public ImplKyObject, public Forwarders<RecordingObject<Forwarders...>>... {
public:
    RecordingObject() : ImplKyObject(kObjectAttributeFlags) {}
    ~RecordingObject() override { CloseToCalls(); }

    template <uint16_t N, class R, class... A>
    R Answer(A&...)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            calls_.push_back(N);
        }
        if (during_)
            during_();
        if constexpr (!std::is_void_v<R>)
            return AnswerOf(N);
    }

    // The node methods that reached the object, oldest first; emptied.
    std::vector<uint16_t> TakeCalls()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return std::exchange(calls_, {});
    }
    // Runs inside every operation, after the call is recorded.
    void SetDuring(std::function<void()> during) { during_ = std::move(during); }

    tRemoteHandleSpec Handle(int32_t nodeId) const
    {
        return tRemoteHandleSpec::Make(nodeId, GetRemoteHandle().index, GetRemoteHandle().serial);
    }

private:
    std::mutex lock_;
    std::vector<uint16_t> calls_;
    std::function<void()> during_;
};

using RecordingProcessor = RecordingObject<ImplKyProcessorOperationsForwarder>;
using RecordingSurface = RecordingObject<ImplKySurfaceOperationsForwarder>;
using RecordingControl = RecordingObject<ImplKyControlOperationsForwarder>;
using RecordingKnobCellArray =
    RecordingObject<ImplKyControlOperationsForwarder, ImplKyControlKnobCellArrayOperationsForwarder>;
using RecordingMultiMeter =
    RecordingObject<ImplKyControlOperationsForwarder, ImplKyControlMultiMeterOperationsForwarder>;
// An object of every family at once.
using RecordingEverything =
    RecordingObject<ImplKyProcessorOperationsForwarder, ImplKySurfaceOperationsForwarder,
                    ImplKyControlOperationsForwarder, ImplKyControlKnobCellArrayOperationsForwarder,
                    ImplKyControlMultiMeterOperationsForwarder, ImplKyControlSwitchOperationsForwarder,
                    ImplKyControlDualJoystickOperationsForwarder>;

// An owner whose attached nodes are the proxies the test gives it.
class FakeRedirectorOwner : public KyRedirectorOwner {
public:
    bool FindPeerProxy(int32_t nodeId, std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy) override
    {
        const auto found = peers.find(nodeId);
        proxy = found != peers.end() ? found->second : nullptr;
        return proxy != nullptr;
    }
    int32_t GetNodeKind() override { return kind; }
    void UnassignAllProcessorsWithThisNodeId(int32_t nodeId) override { processorsDropped.push_back(nodeId); }
    void UnassignAllSurfacesWithThisNodeId(int32_t nodeId) override { surfacesDropped.push_back(nodeId); }
    void BeforePeerCall(int32_t nodeId) override
    {
        callsToPeers.push_back(nodeId);
        if (raise)
            throw std::runtime_error("the peer call failed");
    }

    // A proxy the test keeps (not owned here).
    void Attach(int32_t nodeId, KyDOF::Node::IDOF_KyNode& proxy)
    {
        peers[nodeId] = std::shared_ptr<KyDOF::Node::IDOF_KyNode>(std::shared_ptr<void>(), &proxy);
    }

    std::map<int32_t, std::shared_ptr<KyDOF::Node::IDOF_KyNode>> peers;
    int32_t kind = 0;
    bool raise = false;
    std::vector<int32_t> callsToPeers;
    std::vector<int32_t> processorsDropped;
    std::vector<int32_t> surfacesDropped;
};
