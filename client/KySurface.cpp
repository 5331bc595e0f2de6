#include "client/KySurface.h"

#include "client/KyClientText.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KySurface::KySurface()
{
    int32_t status = kRazevBindNoResult;
    const auto construct = RazevExportBind::KySurfaceConstructor(&status);
    if (construct == nullptr)
        return;
    // The library hands this address back in every callback: the family base.
    handle = construct(static_cast<void*>(static_cast<KySurface*>(this)));
    if (handle == nullptr)
        return;
    // Each registration is skipped on its own when its export is missing.
    if (const auto bind = RazevExportBind::KySurfaceRegisterOnPrimitiveCallbackV21(&status))
        bind(handle, &SurfacePrimitiveThunk);
    if (const auto bind = RazevExportBind::KySurfaceRegisterOnControlCallbackV21(&status))
        bind(handle, &SurfaceControlThunk);
    if (const auto bind = RazevExportBind::KySurfaceRegisterOnSurfaceCallbackV21(&status))
        bind(handle, &SurfaceSurfaceThunk);
    if (const auto bind = RazevExportBind::KySurfaceRegisterOnPrimitiveAssignmentCompletionCallbackV21(&status))
        bind(handle, &SurfaceCompletionThunk);
}

KySurface::~KySurface()
{
    if (handle == nullptr)
        return;
    int32_t status = kRazevBindNoResult;
    if (const auto destroy = RazevExportBind::KySurfaceDestructor(&status))
        destroy(handle);
    handle = nullptr;
}

void KySurface::OnPrimitiveCallback(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t, void*)
{}

void KySurface::OnControlCallback(tEVT, uint32_t, uint32_t, uint32_t, KyControl*, void*) {}

void KySurface::OnSurfaceCallback(tEVT, uint32_t, void*) {}

void KySurface::OnPrimitiveAssignmentCompletion(uint32_t, uint32_t, uint32_t, KyPrimitiveControl*) {}

tERR KySurface::GetContainedControls(std::vector<void*>& controls)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KySurfaceGetContainedControls(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult list;
    const tERR result = bound(Handle(), list.record());
    controls = list.Values();
    return result;
}
