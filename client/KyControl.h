// The abstract wrapper of a control: its identity, parents, assignment,
// freezing and the primitives it holds. One class per control kind derives
// from it (KyControlKinds.h, KyControlArrays.h); the kind's constructor
// creates the library control and its destructor destroys it.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyCommon.h"
#include "client/RazevWrapperMethods.h"

class KyControlBrowser;
class KyPrimitiveControl;
class KyProcessor;
class KySurface;

class KyControl : public KyCommon {
public:
    KyControl() = default;

    // The number of primitives a library control of the kind holds; known
    // without the library.
    virtual int GetPrimitiveCount() = 0;
    // The control's kind (tCTL).
    virtual tERR GetType(int32_t& type) = 0;
    // The primitive `index` of the array member `member` (array kinds).
    virtual tERR GetPrimitive(uint32_t member, uint32_t index, KyPrimitiveControl*& primitive) = 0;
    // The primitive with id `index` (single-control kinds): the wrapper the
    // library holds for it, else one made for it now, which the control
    // keeps and deletes when it is destroyed.
    virtual tERR GetPrimitive(uint32_t index, KyPrimitiveControl*& primitive) = 0;
    // Every primitive in the control's order; on a non-zero status the list
    // is left as it was.
    virtual tERR GetContainedPrimitives(std::vector<KyPrimitiveControl*>& primitives) = 0;
    // The member at `index` and every member (array kinds).
    virtual tERR GetControl(uint32_t index, KyControl*& control) = 0;
    virtual tERR GetContainedControls(std::vector<KyControl*>& controls) = 0;

    // GetParentSurface, GetParentProcessor, SetParentProcessor, SetParentSurface: the parent's client wrapper (null
    // without one).
    //
    // GetControlType: the control type (tCTL).
    RAZEV_WRAPPER_METHODS(KyControl);
    // Not provided by the library: 5.
    tERR AssignToControl(KyControl& other);
    tERR AssignToControlBrowser(KyControlBrowser& browser);
    tERR AssignToString(const tString& text);
    tERR GetKyPControlBrowser(void*& browser);

    // The member id an array gave the control; `id` is left alone when the
    // export cannot be bound or the wrapper holds no control.
    void GetMemberControlId(uint32_t& id);
    // Not provided by the library: 5 and nothing written.
    tERR GetHasPeer(bool& hasPeer, uint32_t& value);
    // Not provided by the library: 5 and a null cell.
    tERR GetPeerKnobCell(void*& cell, uint32_t& value);

protected:
    // The address the library keeps as this control's client wrapper.
    void* ClientAddress() { return static_cast<void*>(static_cast<KyControl*>(this)); }
    // The body of every operation a kind does not support: 5, nothing
    // touched, no library call.
    static tERR UnsupportedOperation() { return kERR_NotProvided; }
    // Deletes the primitive wrappers of the control, made now for those
    // that have none, through the kind's GetContainedPrimitives.
    void DeleteContainedPrimitiveWrappers();
};
