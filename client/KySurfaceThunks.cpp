// The surface callbacks the library calls on its threads. Nothing may leave
// them by exception: a handler's exception ends the callback there.
#include "client/KySurface.h"
#include "client/KyThunkArgument.h"

namespace {

KySurface* SurfaceOf(void* clientWrapper)
{
    // Valid because the constructor handed over the address as a KySurface*. A void* carries no
    // type, so the address of a derived object with several bases could differ from the one this
    // cast assumes.
    return static_cast<KySurface*>(clientWrapper);
}

}  // namespace

extern "C" {

void SurfacePrimitiveThunk(void* clientWrapper, tEVT event, uint32_t value, uint32_t parentId, uint32_t parentIndex,
                           uint32_t primitiveId, void* primitiveWrapper, void* primitive, int32_t primitiveType,
                           uint16_t index, tKyCallbackArg* arg)
{
    if (clientWrapper == nullptr)
        return;
    // Making a wrapper and converting the record can throw as well as the handler, so all three
    // stand inside the try.
    try {
        KyPrimitiveControl* wrapper = KyThunkPrimitiveWrapper(primitiveWrapper, primitive, primitiveType);
        // Kinds 8, 11 and 15 reach the handler in client form; a record of kind 10 would arrive as
        // its raw first slot. The converted value lives in this frame, so a handler that needs it
        // later must copy it.
        KyThunkArgument converted(arg, {8, 11, 15});
        SurfaceOf(clientWrapper)
            ->OnPrimitiveCallback(event, value, parentId, parentIndex, primitiveId, wrapper, index, converted.Value());
    } catch (...) {
    }
}

void SurfaceControlThunk(void* clientWrapper, tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId,
                         void* controlWrapper, tKyCallbackArg* arg)
{
    if (clientWrapper == nullptr)
        return;
    try {
        KyThunkArgument converted(arg, {8, 10, 14, 15});
        // Kinds 10 and 14 are converted here but not for primitives. No wrapper is made for a
        // control: when the library holds none, the handler gets null.
        SurfaceOf(clientWrapper)
            ->OnControlCallback(event, kind, controlId, memberId, static_cast<KyControl*>(controlWrapper),
                                converted.Value());
    } catch (...) {
    }
}

void SurfaceSurfaceThunk(void* clientWrapper, tEVT event, uint32_t value, tKyCallbackArg* arg)
{
    if (clientWrapper == nullptr)
        return;
    try {
        KyThunkArgument converted(arg, {8});
        SurfaceOf(clientWrapper)->OnSurfaceCallback(event, value, converted.Value());
    } catch (...) {
    }
}

void SurfaceCompletionThunk(void* clientWrapper, uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                            void* primitiveWrapper, void* primitive, int32_t primitiveType)
{
    if (clientWrapper == nullptr)
        return;
    try {
        // This event carries no record, so only the primitive's wrapper has to be found or made.
        SurfaceOf(clientWrapper)
            ->OnPrimitiveAssignmentCompletion(parentId, parentIndex, primitiveId,
                                              KyThunkPrimitiveWrapper(primitiveWrapper, primitive, primitiveType));
    } catch (...) {
    }
}

}  // extern "C"
