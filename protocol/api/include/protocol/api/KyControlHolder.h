// KyControlHolder: what the client-side processor and surface objects
// share as holders of controls: their construction around the implementation
// they own, the names and identity handed to it, the event dispatch of the
// holder itself, its controls and their primitives to the client's callbacks
// (or the object's own handlers), the membership container that a control's
// list undoes when the control goes first, and the release of every held
// control's membership when the holder goes first.
//
// Every dispatcher of a holder calls, in this order of preference: the V21
// C callback when registered, else the plain C callback (the exports
// register both; the records are built with KyCallbackArgBuilder), else the
// in-process callback, else the object's own handler, which logs.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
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

class ImplKyContainerObject;
class KyPrimitiveControlLegacy;

static_assert(std::is_same_v<tKyProcessorControlCallback, tKySurfaceControlCallback> &&
              std::is_same_v<tKyProcessorPrimitiveCallback, tKySurfacePrimitiveCallback> &&
              std::is_same_v<tKyProcessorProcessorCallback, tKySurfaceSurfaceCallback>);

class KyControlHolder : public KyCommonLegacy, public virtual KyHolderClient {
public:
    using ControlEventCallback = void(int32_t event, int32_t kind, int32_t id, int32_t member,
                                      KyContainerControl* control, KyNodeEventPayload data);
    using PrimitiveEventCallback = void(const KyPrimitiveEvent& event);
    using HolderEventCallback = void(int32_t event, int32_t number, KyNodeEventPayload data);

    // The C callbacks: the processor's and the surface's forms have the
    // same shape.
    using ControlCallbackC = tKyProcessorControlCallback;
    using PrimitiveCallbackC = tKyProcessorPrimitiveCallback;
    using HolderCallbackC = tKyProcessorProcessorCallback;

    KyControlHolder(int32_t objectType, KyObjectSide side) : KyCommonLegacy(objectType), side_(side) {}

    // The names and the contained controls, handed to the implementation;
    // its status.
    int32_t SetSimpleFriendlyName(const tString& name);
    int32_t SetUserVisibleName(const tString& name);
    int32_t SetPersistenceID(const tString& name);
    int32_t GetContainedControls(std::vector<KyContainerControl*>& controls);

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
    // An event of the processor or surface itself (kinds 0 and 8 converted
    // for a C callback, any other passed as its pointer). What the client
    // writes through the data (a surface's readiness word of kEVT_Frozen) is
    // there when this returns.
    void DispatchHolderEvent(int32_t event, int32_t number, void* data, int32_t dataKind) override;

    // The object's own handlers: each logs its signature under the name of
    // the processor's or the surface's class.
    virtual void OnControlCallback(int32_t event, int32_t kind, int32_t id, int32_t member, KyContainerControl* control,
                                   KyNodeEventPayload data);
    virtual void OnPrimitiveEvent(const KyPrimitiveEvent& event);

    // The first three words of the implementation's remote handle (node id,
    // object index, generation); the implementation's status.
    int32_t GetIdentity(uint32_t& first, uint32_t& second, uint32_t& third) override;

    // The contained controls into the client's array, one 8-byte entry
    // each in order: the control's handle on the processor side, its
    // client wrapper on the surface side. The container's status; 6 for a
    // null array, 28 when the array cannot be written (left as it was).
    int32_t WriteContainedControls(KyStringBuffer* out);

    // KyMembershipContainer: a control that goes leaves the holder through
    // RemoveControl, every entry of it.
    void UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t memberValue) override;

protected:
    // A new holder of the derived class on the library heap holding the
    // client wrapper; null when the heap is exhausted.
    template <class Holder>
    static Holder* CreateWithWrapper(void* clientWrapper) noexcept
    {
        try {
            auto* holder = new Holder;
            holder->SetClientWrapper(clientWrapper);
            return holder;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // The implementation the derived object made and owns.
    virtual ImplKyContainerObject& ContainerImplementation() = 0;
    // The own handler of the holder's events, which the derived class names.
    virtual void OnHolderCallback(int32_t event, int32_t number, KyNodeEventPayload data) = 0;
    // From the derived constructor once its implementation is made: binds
    // the implementation's store, gives the object its default name
    // ("Processor", "Surface") and joins its membership lists.
    void BindImplementation();
    KyControlContainer& HeldControls();
    // From the derived destructor: every held control forgets its
    // membership here, so that none undoes it on a destroyed holder.
    void ReleaseHeldControls();
    // The primitive's tPRM as it reports it; 0 for none or when it cannot.
    static int32_t PrimitiveTypeOf(KyPrimitiveControlLegacy* primitive);
    // The holder event's in-process and C callbacks.
    KyCallbackSlot<HolderEventCallback>& HolderCallback() { return m_holderCallback; }
    KyClientCallbackPair<HolderCallbackC>& HolderCallbacks() { return holderCallbacks_; }

private:
    const KyObjectSide side_;
    KyClientCallbackPair<ControlCallbackC> controlCallbacks_;
    KyClientCallbackPair<PrimitiveCallbackC> primitiveCallbacks_;
    KyClientCallbackPair<HolderCallbackC> holderCallbacks_;
    KyCallbackSlot<ControlEventCallback> m_controlCallback;
    KyCallbackSlot<PrimitiveEventCallback> m_primitiveCallback;
    KyCallbackSlot<HolderEventCallback> m_holderCallback;
};
