// Fixtures of the control message tests: a node that notes every control
// call it carries (with whether the sending thread held the control-send
// lock) and then delivers it through its local path, and a processor and a
// surface on that node whose controls are each other's assigned peers,
// with copies of what each side's client receives.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/core/KyControlSendLock.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyControlEventRecords.h"

// One control call the node carried.
struct ControlCallSeen {
    // The name that Note was given. Kind relies on the "Send7" prefix to tell the calls that carry
    // a record from the others, so a new name must not begin that way unless it brings one.
    std::string method;
    DOF_RAZEV_Types::ControlSendDataW_WN record;  // a sent record (empty otherwise)
    bool underSendLock = false;
    // w0 of a sent record; -1 for the other calls.
    int32_t Kind() const { return method.rfind("Send7", 0) == 0 ? record.ints[0] : -1; }
};

// Each override notes the call first and then hands it to the base class, which delivers it. The
// list therefore holds an outer call before the calls its delivery causes, and the lock is tested
// as the sender left it.
class ControlMessageNode : public LoopbackNodeClient, public DOF_KyAppNode {
public:
    // Bases are built in the order they are declared, so the client that LoopbackNodeClient
    // supplies exists before DOF_KyAppNode receives it. Swapping the two bases would hand over a
    // member not yet constructed.
    ControlMessageNode() : DOF_KyAppNode(client) {}

    std::vector<ControlCallSeen> seen;

    // Whether the calling thread holds the control-send lock: another
    // thread cannot take it then.
    static bool SendLockHeldHere()
    {
        // The async policy forces a new thread; a deferred call would run on the calling thread
        // inside get(). Any holder makes the attempt fail, so the answer speaks for the calling
        // thread only while no other thread uses the lock.
        return !std::async(std::launch::async, [] {
                    KyLock& lock = KyGetControlSendLock();
                    if (!lock.TryLock())
                        return false;
                    // The helper gives the lock back before its thread ends; otherwise the probe
                    // itself would block the next sender.
                    lock.Unlock();
                    return true;
                }).get();
    }
    int32_t Count(const std::string& method) const
    {
        int32_t n = 0;
        for (const ControlCallSeen& call : seen)
            n += call.method == method ? 1 : 0;
        return n;
    }

    void RemoteViaNodeControlSend(const tRemoteHandleSpec& handle, const DOF_RAZEV_Types::ControlSendDataW_WN& data,
                                  bool flag) override
    {
        // One override serves both sends, and the flag is kept only in the noted name: true
        // becomes Send73, false Send72.
        Note(flag ? "Send73" : "Send72", data);
        // The qualified call reaches the base class's delivery. Without the class name it would
        // call this override again without end.
        DOF_KyAppNode::RemoteViaNodeControlSend(handle, data, flag);
    }
    void RemoteViaNodeControlGraphDrawCurve(const tRemoteHandleSpec& handle, int32_t id,
                                            const std::vector<DOF_RAZEV_Types::OnePoint>& points) override
    {
        // This call and the ones below have no ControlSendDataW_WN, so the noted record stays
        // empty and Kind answers -1 for them.
        Note("GraphDrawCurve");
        DOF_KyAppNode::RemoteViaNodeControlGraphDrawCurve(handle, id, points);
    }
    void RemoteViaNodeControlSetPrimitiveKnobSpecialSettings(const tRemoteHandleSpec& handle, int32_t id, int32_t a,
                                                             int32_t b) override
    {
        Note("KnobSettings");
        DOF_KyAppNode::RemoteViaNodeControlSetPrimitiveKnobSpecialSettings(handle, id, a, b);
    }
    void RemoteViaNodeControlWheelEventNotification(const tRemoteHandleSpec& handle, int32_t id, int32_t ticks,
                                                    float amount) override
    {
        Note("Wheel");
        DOF_KyAppNode::RemoteViaNodeControlWheelEventNotification(handle, id, ticks, amount);
    }
    void RemoteViaNodeControlTrackballEventNotification(const tRemoteHandleSpec& handle, int32_t id, int32_t x,
                                                        int32_t y, float amount) override
    {
        Note("Trackball");
        DOF_KyAppNode::RemoteViaNodeControlTrackballEventNotification(handle, id, x, y, amount);
    }
    void RemoteViaNodeControlOneWayControlBackdoorCommand(const tRemoteHandleSpec& handle, int32_t command,
                                                          const DOF_RAZEV_Types::BackdoorSendData& data) override
    {
        Note("OneWayBackdoor");
        DOF_KyAppNode::RemoteViaNodeControlOneWayControlBackdoorCommand(handle, command, data);
    }
    int32_t RemoteViaNodeControlTwoWayControlBackdoorCommand(const tRemoteHandleSpec& handle, int32_t command,
                                                             const DOF_RAZEV_Types::BackdoorSendData& data,
                                                             DOF_RAZEV_Types::BackdoorReplyData& reply) override
    {
        Note("TwoWayBackdoor");
        // The base class's result goes back unchanged and the reply is filled by the base, so the
        // sender sees what the receiving control answered.
        return DOF_KyAppNode::RemoteViaNodeControlTwoWayControlBackdoorCommand(handle, command, data, reply);
    }
    int32_t RemoteViaNodeControlRefreshOnePrimitiveW(const tRemoteHandleSpec& handle, int32_t id,
                                                     DOF_RAZEV_Types::OneControlAssignmentDataW& data,
                                                     DOF_RAZEV_Types::OneControlAssignmentReplyW& reply) override
    {
        Note("RefreshOnePrimitive");
        return DOF_KyAppNode::RemoteViaNodeControlRefreshOnePrimitiveW(handle, id, data, reply);
    }

private:
    void Note(const std::string& method, const DOF_RAZEV_Types::ControlSendDataW_WN& record = {})
    {
        // Takes a copy of the record, so a sender may reuse its own. It has to run on the sending
        // thread, because the lock test asks about the thread it is called on.
        seen.push_back({method, record, SendLockHeldHere()});
    }
};

// One client event (control, processor, surface or primitive callback)
// with copies of its record.
struct ClientEventSeen {
    std::string callback;
    int32_t event = 0;
    int32_t number = 0;  // the member argument, or a primitive event's index
    // Kept for every event, also when Record copies no payload of that kind, so a test can still
    // check which kind arrived.
    int32_t dataKind = 0;
    // The payloads are copied while the callback runs, so a test can read them later without
    // depending on how long the sender keeps the originals. An empty optional means that no such
    // payload was taken.
    std::optional<KyControlArrayEvent> arrayEvent;
    std::optional<AttributeChangeData> change;
    std::optional<KyControlBackdoorEvent> backdoor;
    std::optional<KyPrimitiveNotification> notification;
};

class ControlMessageSides {
public:
    ControlMessageSides()
    {
        // Both sides attach to the same node under the same id. A peer entry made by Peer
        // therefore names that one node, and the handle's index and serial tell the controls
        // apart.
        const auto nodeId = static_cast<uint32_t>(node.GetNodeId());
        processor.Implementation().AttachNode(&node, nodeId);
        surface.Implementation().AttachNode(&node, nodeId);
        // Every callback gets its own name, which Events and Record go by. They capture this, so
        // the object has to stay at its address once built.
        processor.RegisterOnControlCallback(ControlCallback("proc control"));
        surface.RegisterOnControlCallback(ControlCallback("surf control"));
        processor.RegisterOnProcessorCallback(ParentCallback("proc"));
        surface.RegisterOnSurfaceCallback(ParentCallback("surf"));
        processor.RegisterOnPrimitiveCallback(PrimitiveCallback("proc primitive"));
        surface.RegisterOnPrimitiveCallback(PrimitiveCallback("surf primitive"));
    }

    // A control of the kind held by the processor or by the surface.
    KyControlLegacy& ProcessorControl(tCTL type = kCTL_Slider) { return Hold(processor, type); }
    // Each call makes and adds a new control, so a test that wants the same one again must keep
    // the reference.
    KyControlLegacy& SurfaceControl(tCTL type = kCTL_Slider) { return Hold(surface, type); }
    // A client primitive of a kind added to a control under an id; it
    // outlives the controls.
    template <class Primitive>
    Primitive& AddPrimitive(KyControlLegacy& control, uint32_t id)
    {
        auto primitive = std::make_unique<Primitive>();
        // The reference is taken before the pointer is moved into the list. The object itself does
        // not move, so the reference returned stays good.
        Primitive& added = *primitive;
        added.SetId(id);
        primitives_.push_back(std::move(primitive));
        control.AddPrimitiveControl(added);
        return added;
    }
    // Records the two controls as each other's assigned peers.
    void Pair(KyControlLegacy& a, KyControlLegacy& b)
    {
        Peer(a, b);
        Peer(b, a);
    }
    void Peer(KyControlLegacy& from, KyControlLegacy& to)
    {
        // Gives from the address of to, and nothing in return. A test with a one-way reporter
        // calls this directly; Pair calls it once each way.
        const KyObjectHandle handle = to.Implementation().GetRemoteHandle();
        from.Implementation().AddPeer(node.GetNodeId(), handle.index, handle.serial);
    }
    // The events one callback received.
    std::vector<ClientEventSeen> Events(const std::string& callback) const
    {
        std::vector<ClientEventSeen> found;
        for (const ClientEventSeen& seen : events)
            if (seen.callback == callback)
                found.push_back(seen);
        return found;
    }

    // Declared first and so destroyed last, after the processor and the surface that are attached
    // to it.
    ControlMessageNode node;
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    std::vector<ClientEventSeen> events;

private:
    KyControlLegacy& Hold(KyControlHolder& holder, tCTL type)
    {
        // The controls are held by pointer, so a growing vector does not move them and earlier
        // references stay good.
        controls_.push_back(std::make_unique<KyControlLegacy>(type, u"control"));
        // The id is the number of controls made so far on both sides together. A processor control
        // made first gets 1 and a surface control after it 2, so no two share an id.
        controls_.back()->SetId(static_cast<uint32_t>(controls_.size()));
        holder.AddControl(*controls_.back());
        return *controls_.back();
    }
    std::function<KyControlHolder::ControlEventCallback> ControlCallback(const std::string& name)
    {
        // Of the integers only the event and the member are kept; the two between them and the
        // control pointer are dropped.
        return [this, name](int32_t event, int32_t, int32_t, int32_t member, KyContainerControl*,
                            KyNodeEventPayload data) { Record(name, event, member, data); };
    }
    std::function<void(int32_t, int32_t, KyNodeEventPayload)> ParentCallback(const std::string& name)
    {
        return [this, name](int32_t event, int32_t, KyNodeEventPayload data) { Record(name, event, 0, data); };
    }
    std::function<KyControlHolder::PrimitiveEventCallback> PrimitiveCallback(const std::string& name)
    {
        return [this, name](const KyPrimitiveEvent& event) { Record(name, event.event, event.index, event.data); };
    }
    void Record(const std::string& name, int32_t event, int32_t number, KyNodeEventPayload data)
    {
        ClientEventSeen seen{name, event, number, data.kind, {}, {}, {}, {}};
        // The payload is an untyped pointer and the kind alone says what it points to, so each
        // cast stands behind its own kind test.
        if (data.kind == ImplKyControl::kDataArrayEvent)
            seen.arrayEvent = *static_cast<KyControlArrayEvent*>(data.data);
        if (data.kind == ImplKyControl::kDataAttributeChange)
            seen.change = *static_cast<AttributeChangeData*>(data.data);
        // True for "proc control" and "surf control" and false for the other four names. It
        // decides whether a backdoor or a notification record may be read, so a new callback name
        // must not contain "control" unless it is a control callback.
        const bool fromControl = name.find("control") != std::string::npos;
        if (data.kind == ImplKyControl::kDataBackdoor && fromControl)
            seen.backdoor = *static_cast<KyControlBackdoorEvent*>(data.data);
        if (data.kind == kPrimPayloadNotification && !fromControl)
            seen.notification = *static_cast<KyPrimitiveNotification*>(data.data);
        events.push_back(seen);
    }

    std::vector<std::unique_ptr<KyPrimitiveControlLegacy>> primitives_;
    // Last, so that the controls go before their processor, surface and
    // added primitives.
    std::vector<std::unique_ptr<KyControlLegacy>> controls_;
};
