// The abstract wrapper of a primitive: its value table, current index and
// value, texts and assignment. One class per primitive kind derives from it
// (client/KyPrimitiveKinds.h). Every method reaches one export of the
// library with the primitive's handle first; a wrapper without a library
// object answers 41 (false, 0 or nothing) without calling the library.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyCommon.h"
#include "client/RazevWrapperMethods.h"

class KyControl;
class KyPrimitiveControlBrowser;
class KyPrimitiveTable;

class KyPrimitiveControl : public KyCommon {
public:
    // No library object yet: a kind's constructor creates it.
    KyPrimitiveControl() = default;
    // Adopts a primitive the library reported (not owned).
    explicit KyPrimitiveControl(void* object) : KyCommon(object) {}
    // Calls no export; an adopted wrapper leaves the one-wrapper registry.
    ~KyPrimitiveControl() override;

    // Initialize: value table set-up: value type (tTYP) and size.
    //
    // GetValueAtString: `length` is the length class (tSTRLEN); the text is replaced whatever the library answers once
    // the export is bound.
    //
    // RequestToChangeIndex, RequestToChangeIndexTimeStamp, RequestToAdjustCurrentIndexByDelta, RequestToChangeIntValue,
    // RequestToChangeFloatValue, RequestToChangeStringValues: requests from the surface side.
    //
    // ChangeAlgorithmicValueAtInt32, ChangeAlgorithmicValueAtFloat, ChangeAlgorithmicTextAtString,
    // ChangeAlgorithmicTextAtStrings48Long, IsAlgorithmic, SetValueIsCalculatedByTable, IsValueIsCalculatedByTable,
    // SetAlgorithmId, GetAlgorithmId: answers of the processor side for algorithmic tables.
    //
    // SetAlternateTable, DetachFromAlternateTable, IsUsingAlternateTable: a shared table in place of the primitive's
    // own.
    //
    // GetParent: the client wrapper of the control that holds the primitive (null when none), written after every call
    // that reached the library.
    //
    // KyPrimitiveControlCommand: every value passed on unchanged; the command codes are the library's.
    //
    // SetClientWrapper: stores `wrapper` as the client wrapper of the library primitive.
    RAZEV_WRAPPER_METHODS(KyPrimitiveControl);
    // The kind's type code (tPRM).
    virtual tERR GetType(int32_t& type) = 0;
    // The library compares the text with each entry's long form.
    virtual tERR GetIndexForValueString(const tString& value, uint16_t& index);

    // The whole table, one 32-bit value per entry.
    tERR LoadValueTableInt32(const std::vector<int>& values);
    tERR LoadValueTableFloat(const std::vector<float>& values, int32_t decimals);

    // Written from a local that starts null after every call that reached
    // the library; no wrapper is made.
    tERR GetKyPrimitiveControlBrowser(KyPrimitiveControlBrowser*& browser);
};
