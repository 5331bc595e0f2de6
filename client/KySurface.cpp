/*
 * Creates the library's surface object, routes its four callbacks to the C thunks and destroys it
 * again. The constructor gives the library this wrapper's address; the thunks get it back with
 * each event and call the matching virtual handler on it. The handler bodies here are empty, so an
 * event that a client does not override is dropped.
 */
#include "client/KySurface.h"

#include "client/KyClientText.h"
#include "client/KyLibraryObject.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KySurface::KySurface()
{
    // The library hands this address back in every callback: the family base.
    handle =
        KyCreateLibraryObject(RazevExportBind::KySurfaceConstructor, static_cast<void*>(static_cast<KySurface*>(this)));
    if (handle == nullptr)
        return;
    KyRegisterCallback(RazevExportBind::KySurfaceRegisterOnPrimitiveCallbackV21, handle, &SurfacePrimitiveThunk);
    KyRegisterCallback(RazevExportBind::KySurfaceRegisterOnControlCallbackV21, handle, &SurfaceControlThunk);
    KyRegisterCallback(RazevExportBind::KySurfaceRegisterOnSurfaceCallbackV21, handle, &SurfaceSurfaceThunk);
    KyRegisterCallback(RazevExportBind::KySurfaceRegisterOnPrimitiveAssignmentCompletionCallbackV21, handle,
                       &SurfaceCompletionThunk);
}

KySurface::~KySurface()
{
    // The derived part is already gone here, and a virtual call would reach the empty handlers
    // below.
    DestroyLibraryObject();
}

void KySurface::DestroyLibraryObject()
{
    KyDestroyLibraryObject(RazevExportBind::KySurfaceDestructor, handle);
}

void KySurface::OnPrimitiveCallback(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t, void*)
{}

void KySurface::OnControlCallback(tEVT, uint32_t, uint32_t, uint32_t, KyControl*, void*) {}

void KySurface::OnSurfaceCallback(tEVT, uint32_t, void*) {}

void KySurface::OnPrimitiveAssignmentCompletion(uint32_t, uint32_t, uint32_t, KyPrimitiveControl*) {}
