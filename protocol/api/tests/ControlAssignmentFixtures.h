// Fixtures of the assignment tests: one node holding a processor and a
// surface, whose object calls cross the node's local path; the node may
// change an answer on its way back, raise instead of answering, and counts
// the unassignments it carries, and runs a step of its own once a surface
// has taken a pushed assignment in, before the processor hears back. Controls are sliders whose primitive 0 the
// processor side fills with a table.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"

class AssignmentNode : public LoopbackNode {
public:
    // Changes the processor control's answer before AssignTo sees it.
    std::function<void(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN&)> tamperAnswer;
    bool raise = false;
    // Runs after the surface took a pushed state in, before the answer.
    std::function<void()> afterSurfaceTookState;
    size_t controlSends = 0;                    // control messages carried, either way
    std::vector<tRemoteHandleSpec> unassigned;  // the controls told to let go

    int32_t RemoteViaNodeControlAssignToPeerControl2(
        const tRemoteHandleSpec& handle, const tRemoteHandleSpec& peer,
        const DOF_RAZEV_Types::OneKyControlEntryW_WN& control,
        DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data) override
    {
        if (raise)
            throw std::runtime_error("link lost");
        const int32_t result = DOF_KyAppNode::RemoteViaNodeControlAssignToPeerControl2(handle, peer, control, data);
        if (tamperAnswer)
            tamperAnswer(data);
        return result;
    }
    int32_t RemoteViaNodeControlDoFullAssignToAllPrimitivesW2(
        const tRemoteHandleSpec& handle, const tRemoteHandleSpec& peer, int32_t flag,
        std::vector<DOF_RAZEV_Types::OneControlAssignmentReplyW>& replies, int32_t type, const tString& name,
        const std::vector<uint8_t>& attributes,
        const std::vector<DOF_RAZEV_Types::tOnePrimitveAssignmentData>& primitives, tString& answer) override
    {
        if (raise)
            throw std::runtime_error("link lost");
        const int32_t result = DOF_KyAppNode::RemoteViaNodeControlDoFullAssignToAllPrimitivesW2(
            handle, peer, flag, replies, type, name, attributes, primitives, answer);
        if (afterSurfaceTookState)
            afterSurfaceTookState();
        return result;
    }
    int32_t RemoteViaNodeSurfaceAssignProcessorToThisSurfaceOneShot(
        const tRemoteHandleSpec& handle, const DOF_RAZEV_Types::tProcessorToSurfaceAssignData& request,
        DOF_RAZEV_Types::tProcessorToSurfaceAssignReply& reply) override
    {
        const int32_t result =
            DOF_KyAppNode::RemoteViaNodeSurfaceAssignProcessorToThisSurfaceOneShot(handle, request, reply);
        if (afterSurfaceTookState)
            afterSurfaceTookState();
        return result;
    }
    void RemoteViaNodeControlSend(const tRemoteHandleSpec& handle, const DOF_RAZEV_Types::ControlSendDataW_WN& data,
                                  bool flag) override
    {
        ++controlSends;
        DOF_KyAppNode::RemoteViaNodeControlSend(handle, data, flag);
    }
    void RemoteViaNodeControlUnassign(const tRemoteHandleSpec& handle, const tRemoteHandleSpec& peer,
                                      bool flag) override
    {
        unassigned.push_back(handle);
        DOF_KyAppNode::RemoteViaNodeControlUnassign(handle, peer, flag);
    }
};

class AssignmentSides {
public:
    static constexpr uint16_t kTableSize = 1024;
    static constexpr uint16_t kIndex = 100;

    AssignmentSides()
    {
        const auto nodeId = static_cast<uint32_t>(node.GetNodeId());
        processor.Implementation().AttachNode(&node, nodeId);
        surface.Implementation().AttachNode(&node, nodeId);
        processor.SetPersistenceID(u"Strip1");
        surface.SetPersistenceID(u"Mixer");
        surface.RegisterOnControlCallback([this](int32_t event, int32_t, int32_t, int32_t, KyContainerControl*,
                                                 KyNodeEventPayload) { surfaceEvents.push_back(event); });
    }

    // A slider held by the processor whose primitive 0 holds size integer
    // entries at index (and sends only changes when asked), and a slider
    // held by the surface.
    KyControlLegacy& ProcessorSlider(uint32_t id = 1, uint16_t size = kTableSize, uint16_t index = kIndex,
                                     bool changesOnly = false)
    {
        KyControlLegacy& control = Hold(processor, id, u"Fader");
        ImplKyPrimitiveControl& primitive = Primitive(control);
        if (changesOnly)
            primitive.Attributes().SetAttribute(ImplKyPrimitiveControl::kAttrSendChangesOnly, 1, 0u);
        EXPECT_EQ(primitive.Initialize(0, size), 0);
        EXPECT_EQ(primitive.LoadValueTableInterpolated(0, size - 1), 0);
        EXPECT_EQ(primitive.SetCurrentIndex(index, 0), 0);
        return control;
    }
    KyControlLegacy& SurfaceSlider(uint32_t id = 1) { return Hold(surface, id, u"Fader"); }

    static ImplKyPrimitiveControl& Primitive(KyControlLegacy& control)
    {
        KyPrimitiveControlLegacy* primitive = nullptr;
        EXPECT_EQ(control.GetPrimitive(0, primitive), 0);
        return primitive->Implementation();
    }
    // The size of primitive 0's table; 0 while it has none.
    static uint16_t TableSize(KyControlLegacy& control)
    {
        uint16_t size = 0;
        return Primitive(control).GetValueTableSize(size) == 0 ? size : 0;
    }
    static uint16_t Index(KyControlLegacy& control)
    {
        uint16_t index = 0;
        Primitive(control).GetCurrentIndex(index);
        return index;
    }
    static tRemoteHandleSpec Handle(KyControlLegacy& control)
    {
        tRemoteHandleSpec spec;
        EXPECT_EQ(control.Implementation().GetRemoteHandleSpec(spec), 0);
        return spec;
    }
    static std::vector<KyPeerEntry> Peers(KyControlLegacy& control)
    {
        KyPeerList peers;
        control.Implementation().GetPeers(peers);
        return peers.Entries();
    }
    int32_t SurfaceEventCount(int32_t event) const
    {
        int32_t n = 0;
        for (int32_t seen : surfaceEvents)
            n += seen == event ? 1 : 0;
        return n;
    }

    AssignmentNode node;
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    std::vector<int32_t> surfaceEvents;

private:
    KyControlLegacy& Hold(KyControlHolder& holder, uint32_t id, const tString& name)
    {
        controls_.push_back(std::make_unique<KyControlLegacy>(kCTL_Slider, u"slider"));
        KyControlLegacy& control = *controls_.back();
        control.SetId(id);
        control.Implementation().SetPersistenceID(name);
        holder.AddControl(control);
        return control;
    }

    std::vector<std::unique_ptr<KyControlLegacy>> controls_;
};
