// KyControlHolderLegacy: what the client-side processor and surface objects
// share as holders of controls: the control and primitive event dispatch to
// the client's callbacks (or the object's own handlers), the membership
// container that a control's list undoes when the control goes first, and
// the release of every held control's membership when the holder goes first.
//
// Every dispatcher of a holder calls, in this order of preference: the V21
// C callback when registered, else the plain C callback (the exports
// register both; the records are built with KyCallbackArgBuilder), else the
// in-process callback, else the object's own handler, which logs.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyCallbackSlot.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/api/KyObjectCallbackArgs.h"
#include "protocol/api/public/Razev2Types.h"
#include "protocol/model/KyContainerControl.h"
#include "protocol/model/KyControlContainer.h"
#include "protocol/model/KyHolderClient.h"
#include "protocol/nodes/KyNodeClient.h"

// Data kinds of control events (with the node event kinds 0, 4 and 8).
enum tKyControlPayloadKind : int32_t {
    kPayloadArrayEvent = 10,  // event, member id
    kPayloadEngage = 14,      // member id, status
    kPayloadBackdoor = 15,
};

// One primitive event as the client receives it.
struct KyPrimitiveEvent {
    int32_t event = 0;
    uint32_t timeStamp = 0;
    uint32_t parentId = 0;
    uint32_t parentIndex = 0;
    uint32_t primitiveId = 0;
    void* clientPrimitive = nullptr;
    uint16_t index = 0;
    KyNodeEventPayload data;
};

class KyPrimitiveControlLegacy;

static_assert(std::is_same_v<tKyProcessorControlCallback, tKySurfaceControlCallback> &&
              std::is_same_v<tKyProcessorPrimitiveCallback, tKySurfacePrimitiveCallback>);

class KyControlHolderLegacy : public KyCommonLegacy, public virtual KyHolderClient {
public:
    using ControlEventCallback = void(int32_t event, int32_t kind, int32_t id, int32_t member,
                                      KyContainerControl* control, KyNodeEventPayload data);
    using PrimitiveEventCallback = void(const KyPrimitiveEvent& event);

    // The C callbacks: the processor's and the surface's forms have the
    // same shape.
    using ControlCallbackC = tKyProcessorControlCallback;
    using PrimitiveCallbackC = tKyProcessorPrimitiveCallback;

    KyControlHolderLegacy(int32_t objectType, KyObjectSide side) : KyCommonLegacy(objectType), side_(side) {}

    virtual int32_t AddControl(KyContainerControl& control) = 0;
    virtual int32_t RemoveControl(KyContainerControl& control) = 0;

    void RegisterOnControlCallback(std::function<ControlEventCallback> callback)
    {
        m_controlCallback.Set(std::move(callback));
    }
    void RegisterOnPrimitiveCallback(std::function<PrimitiveEventCallback> callback)
    {
        m_primitiveCallback.Set(std::move(callback));
    }
    // The C forms; null clears one. 0.
    int32_t RegisterOnControlCallback(ControlCallbackC callback)
    {
        controlCallbacks_.SetPlain(callback);
        return 0;
    }
    int32_t RegisterOnControlCallbackV21(ControlCallbackC callback)
    {
        controlCallbacks_.SetV21(callback);
        return 0;
    }
    int32_t RegisterOnPrimitiveCallback(PrimitiveCallbackC callback)
    {
        primitiveCallbacks_.SetPlain(callback);
        return 0;
    }
    int32_t RegisterOnPrimitiveCallbackV21(PrimitiveCallbackC callback)
    {
        primitiveCallbacks_.SetV21(callback);
        return 0;
    }

    // A control event: kind 1 (a control on its own) or 2 (an array
    // member), control id and member id name the control. What a client
    // writes into the data is there when this returns: through the record's
    // pointer for any kind, and for a processor's kind 14 the two ints of
    // the record.
    void DispatchControlEvent(int32_t event, int32_t kind, int32_t id, int32_t member, KyContainerControl* control,
                              void* data, int32_t dataKind) override;
    // A primitive event. primitive is the KyPrimitiveControlLegacy that
    // raised it (its client wrapper and type go to a C callback); a
    // processor's kind-9 answer is read back into the request.
    void OnPrimitiveCallback(int32_t event, uint32_t timeStamp, uint32_t parentId, uint32_t parentIndex,
                             uint32_t primitiveId, void* primitive, uint16_t index, void* data,
                             int32_t dataKind) override;

    // The object's own handlers: each logs its signature.
    virtual void OnControlCallback(int32_t event, int32_t kind, int32_t id, int32_t member, KyContainerControl* control,
                                   KyNodeEventPayload data) = 0;
    virtual void OnPrimitiveEvent(const KyPrimitiveEvent& event) = 0;

    // The contained controls into the client's array, one 8-byte entry
    // each in order: the control's handle on the processor side, its
    // client wrapper on the surface side. The container's status; 6 for a
    // null array, 28 when the array cannot be written (left as it was).
    int32_t WriteContainedControls(KyStringBuffer* out);

    // KyMembershipContainer: a control that goes leaves the holder through
    // RemoveControl, every entry of it.
    void UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t memberValue) override;

protected:
    virtual KyControlContainer& HeldControls() = 0;
    // From the derived destructor: every held control forgets its
    // membership here, so that none undoes it on a destroyed holder.
    void ReleaseHeldControls();
    // The controls as the object's implementation lists them.
    virtual int32_t ListControls(std::vector<KyContainerControl*>& controls) = 0;
    // The primitive's tPRM as it reports it; 0 for none or when it cannot.
    static int32_t PrimitiveTypeOf(KyPrimitiveControlLegacy* primitive);

private:
    const KyObjectSide side_;
    KyClientCallbackPair<ControlCallbackC> controlCallbacks_;
    KyClientCallbackPair<PrimitiveCallbackC> primitiveCallbacks_;
    KyCallbackSlot<ControlEventCallback> m_controlCallback;
    KyCallbackSlot<PrimitiveEventCallback> m_primitiveCallback;
};
