// KySurfaceLegacy: the client-side surface object. It creates and owns the
// surface's implementation (ImplKySurface), forwards the client's calls to
// it, and delivers the surface events (frozen, thawed, unassigned,
// attribute changes) and assignment completions to the client's callbacks
// or its own handlers. A surface is not counted.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/api/KyControlHolder.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/model/KySurfaceClient.h"

class ImplKySurface;
class KyControlLegacy;

class KySurfaceLegacy : public KyControlHolder, public KySurfaceClient {
public:
    static constexpr int32_t kObjectType = 3;
    // KySurfaceCommand: unassign the controls.
    static constexpr int32_t kCommandUnassignControls = 3;

    using SurfaceEventCallback = HolderEventCallback;
    using AssignmentCompletionCallback = void(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                              void* clientPrimitive);

    // Named "Surface", object type 3.
    KySurfaceLegacy();
    ~KySurfaceLegacy() override;

    // A new surface on the library heap holding the client wrapper; null
    // when the heap is exhausted.
    static KySurfaceLegacy* Create(void* clientWrapper) noexcept;

    ImplKySurface& Implementation() { return *m_implementation; }

    int32_t AddControl(KyContainerControl& control) override;
    // Takes out the first contained control with the same persistence ID
    // (attribute 0); 20 when none has it.
    int32_t RemoveControl(KyContainerControl& control) override;
    // AddClientControl, RemoveClientControl: the client's forms. Adding
    // answers 29 without an implementation; removing answers 20 only for a
    // surface without controls (a control it does not hold is no error).
    //
    // WriteContainedSurfaces: surfaces hold no surfaces: the client's array is made empty; 0 (6 for a null array).
    RAZEV_LEGACY_METHODS(KySurfaceLegacy);
    // Surfaces hold no surfaces: 0, nothing changes.
    int32_t AddSurface() { return 0; }
    // No processor's persistence ID is kept: the text is empty; 0.
    int32_t GetPersistenceIDForAssignedProcessor(tString& id)
    {
        id.clear();
        return 0;
    }
    // Unassigns the controls and leaves the processors (telling them with
    // notify).
    int32_t Unassign(bool notify);
    // Command 3 unassigns the controls only, notifying when flag is not 0;
    // other commands do nothing.
    int32_t KySurfaceCommand(int32_t command, int32_t flag);

    void RegisterOnSurfaceCallback(std::function<SurfaceEventCallback> callback)
    {
        HolderCallback().Set(std::move(callback));
    }
    void RegisterOnAssignmentCompletionCallback(std::function<AssignmentCompletionCallback> callback)
    {
        m_completionCallback.Set(std::move(callback));
    }
    // The C forms; null clears one. 0.
    int32_t RegisterOnSurfaceCallback(tKySurfaceSurfaceCallback callback)
    {
        HolderCallbacks().SetPlain(callback);
        return 0;
    }
    int32_t RegisterOnSurfaceCallbackV21(tKySurfaceSurfaceCallbackV21 callback)
    {
        HolderCallbacks().SetV21(callback);
        return 0;
    }
    int32_t RegisterOnAssignmentCompletionCallback(tKySurfaceAssignmentCompletionCallback callback)
    {
        completionCallbacks_.SetPlain(callback);
        return 0;
    }
    int32_t RegisterOnAssignmentCompletionCallbackV21(tKySurfaceAssignmentCompletionCallbackV21 callback)
    {
        completionCallbacks_.SetV21(callback);
        return 0;
    }

    // A surface event (kinds 0 and 8 converted for a C callback, any other
    // passed as its pointer). What the client writes through the data (the
    // readiness word of kEVT_Frozen) is there when this returns.
    void DispatchSurfaceEvent(int32_t event, int32_t number, void* data, int32_t dataKind)
    {
        DispatchHolderEvent(event, number, data, dataKind);
    }
    // A primitive's assignment completed. primitive is the
    // KyPrimitiveControlLegacy concerned.
    void AssignmentCompleted(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId, void* primitive) override;

    // The object's own handlers: each only logs its signature.
    virtual void OnSurfaceCallback(int32_t event, int32_t number, KyNodeEventPayload data);
    virtual void OnAssignmentCompletion(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId, void* primitive);

protected:
    ImplKyContainerObject& ContainerImplementation() override;
    void OnHolderCallback(int32_t event, int32_t number, KyNodeEventPayload data) override
    {
        OnSurfaceCallback(event, number, data);
    }

private:
    std::unique_ptr<ImplKySurface> m_implementation;
    KyCallbackSlot<AssignmentCompletionCallback> m_completionCallback;
    KyClientCallbackPair<tKySurfaceAssignmentCompletionCallback> completionCallbacks_;
};
