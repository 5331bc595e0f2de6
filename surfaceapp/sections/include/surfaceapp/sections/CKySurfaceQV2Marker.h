// CKySurfaceQV2Marker: the section surface "Marker" of a protocol node. It
// holds one switch array, assigned to the marker commands the application
// publishes as a switch array of its marker processor; the marker keys are
// soft keys found through the node's switch hierarchy, which the section has
// rebuilt when the application changed its array.
#pragma once

#include <cstdint>
#include <memory>

#include "client/KyControlArrays.h"
#include "client/KyProcessorBrowser.h"
#include "surfaceapp/sections/CArrayChangeCount.h"
#include "surfaceapp/sections/CKySurfaceBase.h"

class CKySurfaceQV2Marker : public CKySurfaceBase {
public:
    static constexpr uint32_t kMarkerArrayId = 21554;
    static constexpr uint32_t kAttrControlVisible = 12;
    static constexpr int32_t kSwitchArrayType = 14;
    static constexpr int32_t kMarkerProcessorKind = 6;

    explicit CKySurfaceQV2Marker(CSectionNode* node);
    ~CKySurfaceQV2Marker() override;

    // Sets the marker array up and adds it to the section once, then
    // assigns it to the processor's first switch array, when it has one.
    // Always 0. Worker thread, app lock.
    tERR AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor);

    // Takes the section lock and lets it go.
    void OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t state,
                             void* converted) override;
    // Counts the array's member changes; a thaw of a changed array has the
    // node rebuild the marker processor's switches.
    void OnControlCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void* converted) override;
    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override;

    KyControlSwitchArray& MarkerArray() { return markerArray_; }
    uint32_t PendingArrayChanges();
    bool IsArrayAttached();

private:
    KyControlSwitchArray markerArray_;
    CArrayChangeCount arrayChanges_ KY_GUARDED_BY(lock_);
    bool attached_ KY_GUARDED_BY(lock_) = false;
};
