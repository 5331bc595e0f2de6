// KySurfaceLegacy: the client-side surface object. It creates and owns the
// surface's implementation (ImplKySurface), forwards the client's calls to
// it, and delivers the surface events (frozen, thawed, unassigned,
// attribute changes) and assignment completions to the client's callbacks
// or its own handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/api/KyControlHolderLegacy.h"

class ImplKySurface;

class KySurfaceLegacy : public KyControlHolderLegacy {
public:
    static constexpr int32_t kObjectType = 3;
    // KySurfaceCommand: unassign the controls.
    static constexpr int32_t kCommandUnassignControls = 3;

    using SurfaceEventCallback = void(int32_t event, int32_t number, KyNodeEventPayload data);
    using AssignmentCompletionCallback = void(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                              void* clientPrimitive);

    KySurfaceLegacy();
    ~KySurfaceLegacy() override;

    ImplKySurface& Implementation() { return *m_implementation; }

    int32_t AddControl(KyContainerControl& control) override;
    int32_t RemoveControl(KyContainerControl& control) override;
    int32_t GetContainedControls(std::vector<KyContainerControl*>& controls);
    int32_t SetSimpleFriendlyName(const tString& name);
    int32_t SetUserVisibleName(const tString& name);
    int32_t SetPersistenceID(const tString& name);
    // Unassigns the controls and leaves the processors (telling them with
    // notify).
    int32_t Unassign(bool notify);
    // Command 3 unassigns the controls only, notifying when flag is not 0;
    // other commands do nothing.
    int32_t KySurfaceCommand(int32_t command, int32_t flag);

    void RegisterOnSurfaceCallback(std::function<SurfaceEventCallback> callback)
    {
        m_surfaceCallback.Set(std::move(callback));
    }
    void RegisterOnAssignmentCompletionCallback(std::function<AssignmentCompletionCallback> callback)
    {
        m_completionCallback.Set(std::move(callback));
    }

    // A surface event: to the client's callback, else OnSurfaceCallback.
    // What the client writes into the data (the kEVT_Frozen status word) is
    // there when this returns.
    void DispatchSurfaceEvent(int32_t event, int32_t number, void* data, int32_t dataKind);
    // A snapshot was applied with notification.
    void AssignmentCompleted(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId, void* clientPrimitive);

    // The object's own handlers; nothing here.
    virtual void OnSurfaceCallback(int32_t, int32_t, KyNodeEventPayload) {}
    virtual void OnAssignmentCompletion(uint32_t, uint32_t, uint32_t, void*) {}

protected:
    KyControlContainer& HeldControls() override;

private:
    std::unique_ptr<ImplKySurface> m_implementation;
    KyCallbackSlot<SurfaceEventCallback> m_surfaceCallback;
    KyCallbackSlot<AssignmentCompletionCallback> m_completionCallback;
};
