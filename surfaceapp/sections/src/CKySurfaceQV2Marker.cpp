/*
 * Keeps one marker switch array on the surface and ties it to the application's switch array each
 * time a processor is attached. The first attach sets the array up and adds it; later attaches
 * only assign it again. Control events pass through a change tracker under the section lock, and
 * when it reports a change, a posted call has the node rebuild its marker switches.
 */
#include "surfaceapp/sections/CKySurfaceQV2Marker.h"

#include "client/KyControlBrowser.h"

namespace {

constexpr char kMarkerName[] = "Marker";
constexpr uint32_t kNotifyControl = 4;

}  // namespace

CKySurfaceQV2Marker::CKySurfaceQV2Marker(CSectionNode* node) : CKySurfaceBase(kMarkerName, node) {}

CKySurfaceQV2Marker::~CKySurfaceQV2Marker()
{
    // Posted calls hold this object's pointer, so they are cancelled before anything they use goes
    // away.
    CancelPosted();
    if (IsArrayAttached())
        RemoveControl(&markerArray_);
    EndLibraryCallbacks();
}

uint32_t CKySurfaceQV2Marker::PendingArrayChanges()
{
    KyScopedLock held(lock_);
    return arrayChanges_.Pending();
}

bool CKySurfaceQV2Marker::IsArrayAttached()
{
    KyScopedLock held(lock_);
    return attached_;
}

// Returns 0 in each case, also for a null processor, which still leaves the array set up.
tERR CKySurfaceQV2Marker::AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor)
{
    bool setUp = false;
    {
        KyScopedLock held(lock_);
        // Tested and set under one lock, so that two attaches cannot both add the array.
        setUp = !attached_;
        attached_ = true;
    }
    if (setUp) {
        markerArray_.SetId(kMarkerArrayId);
        markerArray_.SetParentSurface(*this);
        markerArray_.SetAttributeInt32Int32(kAttrControlVisible, 1, kNotifyControl);
        AddControl(&markerArray_);
    }
    if (processor == nullptr)
        return 0;
    OneKyControlBrowserEntryW entry;
    if (processor->GetContainedControlByControlType(kSwitchArrayType, entry) == 0 && entry.browser != nullptr)
        entry.browser->AssignToControl(markerArray_);
    KyBrowser::Destroy(entry.browser);
    return 0;
}

void CKySurfaceQV2Marker::OnPrimitiveCallback(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                              uint16_t, void*)
{
    KyScopedLock held(lock_);
}

void CKySurfaceQV2Marker::OnControlCallback(tEVT event, uint32_t flags, uint32_t, uint32_t, KyControl*, void*)
{
    KyScopedLock held(lock_);
    if (!arrayChanges_.OnControlEvent(event, flags))
        return;
    PostSectionCall([this] {
        if (CSectionNode* node = GetNode())
            node->RebuildSwitchesOfKind(kMarkerProcessorKind);
    });
}

void CKySurfaceQV2Marker::OnSurfaceCallback(tEVT event, uint32_t, void*)
{
    HandleSurfaceState(event);
}
