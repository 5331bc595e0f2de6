// Fixtures of the primitive kind tests: a node that records what a control
// sends to its peers (control messages and the curve, knob, wheel and
// trackball calls) instead of delivering it, and a bench that puts one
// client primitive of a kind into a control on a processor or a surface of
// that node, with one recorded peer, catching the primitive events.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/model/KyPrimitiveKindTables.h"

class KindRecordingNode : public LoopbackNodeClient, public DOF_KyAppNode {
public:
    // One call of the node's knob, wheel or trackball method.
    struct Call {
        std::string method;
        int32_t primitiveId;
        int32_t a;
        int32_t b;
        float amount;
    };

    KindRecordingNode() : DOF_KyAppNode(client) {}

    std::vector<DOF_RAZEV_Types::ControlSendDataW_WN> messages;
    std::vector<std::vector<DOF_RAZEV_Types::OnePoint>> curves;
    std::vector<Call> calls;

    void RemoteViaNodeControlSend(const tRemoteHandleSpec&, const DOF_RAZEV_Types::ControlSendDataW_WN& data,
                                  bool) override
    {
        messages.push_back(data);
    }
    void RemoteViaNodeControlGraphDrawCurve(const tRemoteHandleSpec&, int32_t,
                                            const std::vector<DOF_RAZEV_Types::OnePoint>& points) override
    {
        curves.push_back(points);
    }
    void RemoteViaNodeControlSetPrimitiveKnobSpecialSettings(const tRemoteHandleSpec&, int32_t id, int32_t a,
                                                             int32_t b) override
    {
        calls.push_back({"knob", id, a, b, 0.0F});
    }
    void RemoteViaNodeControlWheelEventNotification(const tRemoteHandleSpec&, int32_t id, int32_t a,
                                                    float amount) override
    {
        calls.push_back({"wheel", id, a, 0, amount});
    }
    void RemoteViaNodeControlTrackballEventNotification(const tRemoteHandleSpec&, int32_t id, int32_t a, int32_t b,
                                                        float amount) override
    {
        calls.push_back({"trackball", id, a, b, amount});
    }

    // The recorded control messages of message kind w0.
    std::vector<DOF_RAZEV_Types::ControlSendDataW_WN> MessagesOfKind(int32_t kind) const
    {
        std::vector<DOF_RAZEV_Types::ControlSendDataW_WN> found;
        for (const auto& message : messages) {
            if (message.ints[0] == kind)
                found.push_back(message);
        }
        return found;
    }
};

// A primitive event as a callback saw it, with a copy of its payload.
struct CaughtPrimitiveEvent {
    int32_t event = 0;
    uint16_t index = 0;
    int32_t dataKind = 0;
    KyGraphChange graph;
    KyWheelMotion wheel;
    KyTrackballMotion trackball;
};

enum class BenchSide { kProcessor, kSurface };

template <class Client>
class KindBench {
public:
    static constexpr uint32_t kPrimitiveId = 7;

    explicit KindBench(BenchSide side)
    {
        const uint32_t nodeId = static_cast<uint32_t>(node.GetNodeId());
        processor.Implementation().AttachNode(&node, nodeId);
        surface.Implementation().AttachNode(&node, nodeId);
        const auto catchEvent = [this](const KyPrimitiveEvent& event) { Catch(event); };
        processor.RegisterOnPrimitiveCallback(catchEvent);
        surface.RegisterOnPrimitiveCallback(catchEvent);
        primitive.SetId(kPrimitiveId);
        control.AddPrimitiveControl(primitive);
        if (side == BenchSide::kProcessor)
            processor.AddControl(control);
        else
            surface.AddControl(control);
        // A peer on this node: what the control sends reaches the node.
        control.Implementation().AddPeer(static_cast<int32_t>(nodeId), 1, 1);
    }

    auto& Kind() { return primitive.Kind(); }
    // Initialises the primitive's table as integers 0 to size - 1.
    void ReadyTable(uint16_t size)
    {
        Kind().Initialize(kTYP_Integer, size);
        Kind().LoadValueTableInterpolated(0, size - 1);
        node.messages.clear();
    }

    KindRecordingNode node;
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    Client primitive;
    KyControlLegacy control{kCTL_Slider, u"Bench"};
    std::vector<CaughtPrimitiveEvent> events;

private:
    void Catch(const KyPrimitiveEvent& event)
    {
        CaughtPrimitiveEvent caught;
        caught.event = event.event;
        caught.index = event.index;
        caught.dataKind = event.data.kind;
        if (event.data.kind == kPrimPayloadGraphChange)
            std::memcpy(&caught.graph, event.data.data, sizeof caught.graph);
        if (event.data.kind == kPrimPayloadWheelMotion)
            std::memcpy(&caught.wheel, event.data.data, sizeof caught.wheel);
        if (event.data.kind == kPrimPayloadTrackballMotion)
            std::memcpy(&caught.trackball, event.data.data, sizeof caught.trackball);
        events.push_back(caught);
    }
};
