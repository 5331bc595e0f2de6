// The wrapper of a protocol processor: an application derives from it and
// receives confirm-value, primitive, control and processor events.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyCommon.h"
#include "client/RazevWrapperMethods.h"

class KyBrowser;
class KyControl;
class KyNode;
class KyPrimitiveControl;

class KyProcessor : public KyCommon {
public:
    // Creates the library processor, which keeps this wrapper's address, and
    // registers the four callbacks; the handle stays null when the library or
    // its constructor export is missing, and no callback is registered then.
    KyProcessor();
    // Destroys the library processor when there is one.
    ~KyProcessor() override;
    // Destroys the library processor now (the destructor then has nothing left
    // to do). It waits for the handlers running on library threads: a derived
    // class whose handlers use its own members calls it first in its
    // destructor, so that no handler runs while the object is torn down.
    void DestroyLibraryObject();

    // Every handler runs on a library thread (the node's receive thread for
    // what a surface sends): see "Callbacks" in
    // protocol/api/public/Razev2Types.h for what a handler may do. None does
    // anything unless a client overrides it.
    //
    // A surface requests position `value` of a primitive whose confirmation
    // is on (KyPrimitiveControl::MakeConfirmationCallback): `a` is 0, `b` the
    // control's id (KyControl::SetId), `c` its member index in an array (0
    // alone), `d` the primitive's id in its control. A request past the end
    // of the value table arrives as its last position. Leaving `value`
    // confirms the request; writing another position answers it with that
    // one.
    virtual void OnConfirmValueCallback(uint32_t a, uint32_t b, uint32_t c, uint32_t d, KyPrimitiveControl* primitive,
                                        uint16_t& value);
    // A primitive's event (kEVT_PRIM_StateChange: a surface's request took
    // effect, after OnConfirmValueCallback when confirmation is on, also when
    // the position stays; `index` the position now; the program's own
    // SetCurrentIndex calls no handler): `a` the change's time stamp, `b` the
    // control's id, `c` the member index, `d` the primitive's id; `value` is
    // the converted record (null, a client form or the record's raw payload,
    // by the record's kind).
    virtual void OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                     KyPrimitiveControl* primitive, uint16_t index, void* value);
    // A control's event: `a` kRazevControlAlone or kRazevControlArrayMember,
    // `b` the control's id, `c` the member id; `control` is the wrapper the
    // library holds, maybe null.
    virtual void OnControlCallback(tEVT event, uint32_t a, uint32_t b, uint32_t c, KyControl* control, void* value);
    // An event of the processor itself (kEVT_Frozen, kEVT_Thawed, attribute
    // events...): `a` the event's number, `value` its converted record.
    virtual void OnProcessorCallback(tEVT event, uint32_t a, void* value);

    // RegisterOnConfirmValueCallback, RegisterOnPrimitiveCallback, RegisterOnControlCallback,
    // RegisterOnProcessorCallback: replace the callback the constructor registered (null clears it).
    //
    // GetContainedControls, GetContainedProcessors: the contained library objects (handles, not wrappers), in order.
    // The list is replaced whatever the status.
    RAZEV_WRAPPER_METHODS(KyProcessor);
    // Not provided by the library (5); `parent` is handed on as it is.
    tERR GetParentProcessor(void** parent);
    // Not provided by the library (5); `node` receives null.
    tERR GetParentNode(KyNode*& node);
    // Not provided by the library (5).
    tERR AssignToString(const tString& name);
    tERR SetLabel(const tString& label, const tString& mediumLabel, const tString& shortLabel);
    // Not provided by the library (5).
    tERR AssignToSurfaceBrowser(KyBrowser* browser);
    // The processor's browser: the wrapper the library holds, else one made
    // for the library browser by its type code (null when there is none).
    tERR GetProcessorBrowser(KyBrowser*& browser);
    // The library gives no answer: 0, and `visible` stays as the caller set it.
    int32_t GetSurfaceIsVisible(int32_t& visible);
};

// The C callbacks the constructor registers: each finds its KyProcessor
// through the client wrapper the library hands back, does nothing when that
// is null, converts the record and calls the virtual handler. Kind 9 (the
// primitive callback) and kind 14 (the control callback) are answered: the
// handler's changes go back into the record.
extern "C" {
void ProcessorConfirmValueThunk(void* clientWrapper, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                void* primitiveWrapper, uint16_t* value);
void ProcessorPrimitiveThunk(void* clientWrapper, tEVT event, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                             void* primitiveWrapper, void* primitive, int32_t primitiveType, uint16_t index,
                             tKyCallbackArg* arg);
void ProcessorControlThunk(void* clientWrapper, tEVT event, uint32_t a, uint32_t b, uint32_t c, void* controlWrapper,
                           tKyCallbackArg* arg);
void ProcessorProcessorThunk(void* clientWrapper, tEVT event, uint32_t a, tKyCallbackArg* arg);
}
