// The wrapper of a protocol surface: the surface program derives from it and
// receives primitive, control, surface and assignment-completion events.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyCommon.h"
#include "client/RazevWrapperMethods.h"

class KyControl;
class KyPrimitiveControl;

class KySurface : public KyCommon {
public:
    // Creates the library surface, which keeps this wrapper's address, and
    // registers the four callbacks, each skipped on its own when its export
    // is missing; the handle stays null when the constructor export is.
    KySurface();
    // Destroys the library surface when there is one.
    ~KySurface() override;
    // Destroys the library surface now (the destructor then has nothing left
    // to do). It waits for the handlers running on library threads: a derived
    // class whose handlers use its own members calls it first in its
    // destructor, so that no handler runs while the object is torn down.
    void DestroyLibraryObject();

    // Every handler runs on a library thread (the node's receive thread for
    // what the application sends, "Periodic Update" for batched values): see
    // "Callbacks" in protocol/api/public/Razev2Types.h for what a handler may
    // do. None does anything unless a client overrides it.
    //
    // An assigned primitive received a new position or state (the
    // application's confirmation of a request, or its own change; event
    // kEVT_PRIM_StateChange): `value` the time stamp, `parentId` the id this
    // program gave its own control (KyControl::SetId, not the application's),
    // `parentIndex` its member index (0 alone), `primitiveId` the primitive's
    // id, `index` the position; `primitive` is this program's primitive (the
    // wrapper the library holds, or one made for it); `converted` the
    // converted record. Only changes arrive: a confirmation equal to the
    // position the primitive holds already (which it has from the
    // assignment on) calls nothing; GetCurrentIndex reads it.
    virtual void OnPrimitiveCallback(tEVT event, uint32_t value, uint32_t parentId, uint32_t parentIndex,
                                     uint32_t primitiveId, KyPrimitiveControl* primitive, uint16_t index,
                                     void* converted);
    // A control's event: `kind` kRazevControlAlone or
    // kRazevControlArrayMember, then this program's control id and member id.
    virtual void OnControlCallback(tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId, KyControl* control,
                                   void* converted);
    // An event of the surface itself: `value` its number (the freeze event's
    // readiness word arrives as a pointer in `converted`).
    virtual void OnSurfaceCallback(tEVT event, uint32_t value, void* converted);
    // A primitive's assignment has completed: once for every primitive the
    // assignment joins (6 for a fader), identified as above; on the thread
    // of the program's own assigning call, before it returns.
    virtual void OnPrimitiveAssignmentCompletion(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                                 KyPrimitiveControl* primitive);

    // GetContainedControls: the contained controls as the library lists them on the surface side (their client
    // wrappers), 8 bytes each, in order. The list is replaced whatever the status.
    RAZEV_WRAPPER_METHODS(KySurface);
};

// The C callbacks the constructor registers: each finds its KySurface through
// the client wrapper the library hands back, does nothing when that is null,
// converts the record and calls the virtual handler. Nothing is written back
// into a record.
extern "C" {
void SurfacePrimitiveThunk(void* clientWrapper, tEVT event, uint32_t value, uint32_t parentId, uint32_t parentIndex,
                           uint32_t primitiveId, void* primitiveWrapper, void* primitive, int32_t primitiveType,
                           uint16_t index, tKyCallbackArg* arg);
void SurfaceControlThunk(void* clientWrapper, tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId,
                         void* controlWrapper, tKyCallbackArg* arg);
void SurfaceSurfaceThunk(void* clientWrapper, tEVT event, uint32_t value, tKyCallbackArg* arg);
void SurfaceCompletionThunk(void* clientWrapper, uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                            void* primitiveWrapper, void* primitive, int32_t primitiveType);
}
