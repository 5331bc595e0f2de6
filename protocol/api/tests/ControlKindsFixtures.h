// Fixtures of the control kind tests: a processor and a surface on one
// loopback node, holding controls made as the client makes them (each kind
// with its own client class), and what the surface's control callback got.
#pragma once

#include <memory>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyControlMaker.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyControlEventRecords.h"

struct KindEventSeen {
    int32_t event = 0;
    int32_t dataKind = 0;
    int32_t memberId = -1;  // of an array event record
};

class KindSides {
public:
    KindSides()
    {
        const auto nodeId = static_cast<uint32_t>(node.GetNodeId());
        processor.Implementation().AttachNode(&node, nodeId);
        surface.Implementation().AttachNode(&node, nodeId);
        surface.RegisterOnControlCallback(
            [this](int32_t event, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload data) {
                KindEventSeen seen{event, data.kind, -1};
                if (data.kind == ImplKyControl::kDataArrayEvent)
                    seen.memberId = static_cast<KyControlArrayEvent*>(data.data)->memberId;
                surfaceEvents.push_back(seen);
            });
    }

    KyControlLegacy& ProcessorControl(tCTL type) { return Hold(processor, type); }
    KyControlLegacy& SurfaceControl(tCTL type) { return Hold(surface, type); }
    // Records the two controls as each other's assigned peers.
    void Pair(KyControlLegacy& a, KyControlLegacy& b)
    {
        Peer(a, b);
        Peer(b, a);
    }
    static ImplKyPrimitiveControl& Primitive(KyControlLegacy& control, uint32_t id)
    {
        KyPrimitiveControlLegacy* primitive = nullptr;
        EXPECT_EQ(control.GetPrimitive(id, primitive), 0);
        return primitive->Implementation();
    }
    static uint16_t Index(KyControlLegacy& control, uint32_t id)
    {
        uint16_t index = 0;
        Primitive(control, id).GetCurrentIndex(index);
        return index;
    }
    static tRemoteHandleSpec Handle(KyControlLegacy& control)
    {
        tRemoteHandleSpec spec;
        control.Implementation().MakeOwnHandleSpec(spec, 0);
        return spec;
    }

    LoopbackNode node;
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    std::vector<KindEventSeen> surfaceEvents;

private:
    void Peer(KyControlLegacy& from, KyControlLegacy& to)
    {
        const KyObjectHandle handle = to.Implementation().GetRemoteHandle();
        from.Implementation().AddPeer(node.GetNodeId(), handle.index, handle.serial);
    }
    KyControlLegacy& Hold(KyControlHolder& holder, tCTL type)
    {
        controls_.push_back(KyMakeControl(type, u"control"));
        controls_.back()->SetId(static_cast<uint32_t>(controls_.size()));
        holder.AddControl(*controls_.back());
        return *controls_.back();
    }

    // Last, so that the controls go before their processor and surface.
    std::vector<std::unique_ptr<KyControlLegacy>> controls_;
};
