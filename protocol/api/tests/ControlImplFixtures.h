// Fixtures of the control tests: one node holding a processor and a surface,
// controls made on each side and recorded as each other's peers, so that
// what one control sends reaches the other through the node's local path;
// the control events each side's client receives are recorded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/model/ImplKyControl.h"

// One control event as a client received it.
struct ControlEventSeen {
    int32_t event = 0;
    int32_t kind = 0;
    int32_t id = 0;
    int32_t member = 0;
    KyContainerControl* control = nullptr;
    int32_t dataKind = 0;
};

// A node that counts, per surface control (handle index), the freeze
// requests that pass through it.
class FreezeCountingNode : public LoopbackNode {
public:
    std::map<int32_t, int32_t> freezeCalls;

    int32_t RemoteViaNodeControlFreezeControl(const tRemoteHandleSpec& handle, int32_t& answer) override
    {
        ++freezeCalls[handle.objectKeyA];
        return DOF_KyAppNode::RemoteViaNodeControlFreezeControl(handle, answer);
    }
};

class ControlSides {
public:
    ControlSides()
    {
        const auto nodeId = static_cast<uint32_t>(node.GetNodeId());
        processor.Implementation().AttachNode(&node, nodeId);
        surface.Implementation().AttachNode(&node, nodeId);
        processor.RegisterOnControlCallback([this](int32_t event, int32_t kind, int32_t id, int32_t member,
                                                   KyContainerControl* control, KyNodeEventPayload data) {
            processorEvents.push_back({event, kind, id, member, control, data.kind});
        });
        surface.RegisterOnControlCallback([this](int32_t event, int32_t kind, int32_t id, int32_t member,
                                                 KyContainerControl* control, KyNodeEventPayload data) {
            surfaceEvents.push_back({event, kind, id, member, control, data.kind});
            auto notReady = notReadyAnswers.find(control);
            if (event == kEVT_Frozen && data.kind == ImplKyControl::kDataAnswerWord &&
                notReady != notReadyAnswers.end() && notReady->second > 0) {
                --notReady->second;
                *static_cast<int32_t*>(data.data) = 0;
            }
        });
    }

    // A control of the kind, held by the processor (or the surface).
    std::unique_ptr<KyControlLegacy> ProcessorControl(tCTL type = kCTL_Slider, uint32_t id = 1)
    {
        auto control = std::make_unique<KyControlLegacy>(type, u"processor control");
        control->SetId(id);
        processor.AddControl(*control);
        return control;
    }
    std::unique_ptr<KyControlLegacy> SurfaceControl(tCTL type = kCTL_Slider, uint32_t id = 1)
    {
        auto control = std::make_unique<KyControlLegacy>(type, u"surface control");
        control->SetId(id);
        surface.AddControl(*control);
        return control;
    }

    // Records to as an assigned peer of from.
    void Peer(KyControlLegacy& from, KyControlLegacy& to)
    {
        const KyObjectHandle handle = to.Implementation().GetRemoteHandle();
        from.Implementation().AddPeer(node.GetNodeId(), handle.index, handle.serial);
    }

    int32_t SurfaceEventCount(int32_t event) const { return Count(surfaceEvents, event); }
    int32_t ProcessorEventCount(int32_t event) const { return Count(processorEvents, event); }

    FreezeCountingNode node;
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    std::vector<ControlEventSeen> processorEvents;
    std::vector<ControlEventSeen> surfaceEvents;
    // The surface client answers "not ready" to this many freeze requests
    // of each control named here.
    std::map<KyContainerControl*, int32_t> notReadyAnswers;

private:
    static int32_t Count(const std::vector<ControlEventSeen>& events, int32_t event)
    {
        int32_t n = 0;
        for (const ControlEventSeen& seen : events)
            n += seen.event == event ? 1 : 0;
        return n;
    }
};
