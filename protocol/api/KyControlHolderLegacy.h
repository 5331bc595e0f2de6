// KyControlHolderLegacy: what the client-side processor and surface objects
// share as holders of controls: the control and primitive event dispatch to
// the client's callbacks (or the object's own handlers), the membership
// container that a control's list undoes when the control goes first, and
// the release of every held control's membership when the holder goes first.
#pragma once

#include <cstdint>

#include "protocol/api/KyCallbackSlot.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/model/KyContainerControl.h"
#include "protocol/model/KyControlContainer.h"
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

class KyControlHolderLegacy : public KyCommonLegacy, public KyMembershipContainer {
public:
    using ControlEventCallback = void(int32_t event, int32_t kind, int32_t id, int32_t member,
                                      KyContainerControl* control, KyNodeEventPayload data);
    using PrimitiveEventCallback = void(const KyPrimitiveEvent& event);

    explicit KyControlHolderLegacy(int32_t objectType) : KyCommonLegacy(objectType) {}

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

    // A control event: to the client's callback, else OnControlCallback.
    // What the client writes into the data is there when this returns.
    void DispatchControlEvent(int32_t event, int32_t kind, int32_t id, int32_t member, KyContainerControl* control,
                              void* data, int32_t dataKind);
    // A primitive event: to the client's callback, else OnPrimitiveEvent.
    void OnPrimitiveCallback(int32_t event, uint32_t timeStamp, uint32_t parentId, uint32_t parentIndex,
                             uint32_t primitiveId, void* clientPrimitive, uint16_t index, void* data, int32_t dataKind);

    // The object's own handlers; nothing here.
    virtual void OnControlCallback(int32_t, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload) {}
    virtual void OnPrimitiveEvent(const KyPrimitiveEvent&) {}

    // KyMembershipContainer: the holder's TUID; a control that goes
    // leaves the holder through RemoveControl, every entry of it.
    tString GetMembershipTUID() override;
    void UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t memberValue) override;

protected:
    virtual KyControlContainer& HeldControls() = 0;
    // From the derived destructor: every held control forgets its
    // membership here, so that none undoes it on a destroyed holder.
    void ReleaseHeldControls();

private:
    KyCallbackSlot<ControlEventCallback> m_controlCallback;
    KyCallbackSlot<PrimitiveEventCallback> m_primitiveCallback;
};
