// The abstract wrapper of a primitive: its value table, current index and
// value, texts and assignment. One class per primitive kind derives from it
// (client/KyPrimitiveKinds.h). Every method reaches one export of the
// library with the primitive's handle first; a wrapper without a library
// object answers 41 (false, 0 or nothing) without calling the library.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyCommon.h"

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

    // Value table set-up: value type (tTYP) and size.
    virtual tERR Initialize(int32_t type, uint16_t size);
    virtual bool IsInitializedByProcessorModeler();
    // The kind's type code (tPRM).
    virtual tERR GetType(int32_t& type) = 0;
    virtual tERR LoadValueAtString(uint16_t index, const tString& value);
    virtual tERR ChangeTextStrings48Long(const tString& shortText, const tString& mediumText, const tString& longText,
                                         uint16_t index);
    virtual tERR ChangeText(const tString& value, uint16_t index);
    // The library compares the text with each entry's long form.
    virtual tERR GetIndexForValueString(const tString& value, uint16_t& index);
    virtual tERR GetIndexForValueFloat(float value, uint16_t& index);
    virtual tERR GetIndexForValueInt32(int32_t value, uint16_t& index);

    void Reset();
    tERR GetValueType(int32_t& type);
    tERR GetValueTableSize(uint16_t& size);
    tERR GetVirtualValueTableSize(uint16_t& size);
    tERR GetId(int32_t& id);

    tERR LoadValueAtInt32(uint16_t index, int32_t value);
    tERR LoadValueAtFloat(uint16_t index, float value, int32_t decimals);
    tERR LoadValueAtStrings48Long(uint16_t index, const tString& shortText, const tString& mediumText,
                                  const tString& longText);
    // The whole table, one 32-bit value per entry.
    tERR LoadValueTableInt32(const std::vector<int>& values);
    tERR LoadValueTableFloat(const std::vector<float>& values, int32_t decimals);
    tERR LoadValueTableInterpolatedInt32(int32_t first, int32_t last);
    tERR LoadValueTableInterpolatedFloat(float first, float last, int32_t decimals);
    tERR GetValueAtInt32(uint16_t index, int32_t& value);
    tERR GetValueAtFloat(uint16_t index, float& value);
    // `length` is the length class (tSTRLEN); the text is replaced whatever
    // the library answers once the export is bound.
    tERR GetValueAtString(uint16_t index, tString& value, int32_t length);

    tERR SetCurrentValueInt32(int32_t value);
    tERR SetCurrentValueFloat(float value);
    tERR AdjustCurrentValueByDeltaInt32(int32_t delta);
    tERR AdjustCurrentValueByDeltaFloat(float delta);
    tERR GetCurrentValueInt32(int32_t& value);
    tERR GetCurrentValueFloat(float& value);
    tERR GetCurrentValueString(tString& value, int32_t length);
    tERR SetCurrentIndex(uint16_t index, uint32_t timeStamp);
    tERR AdjustCurrentIndexByDelta(int16_t delta);
    tERR GetCurrentIndex(uint16_t& index);

    // Requests from the surface side.
    tERR RequestToChangeIndex(uint16_t index);
    tERR RequestToChangeIndexTimeStamp(uint16_t index, uint32_t timeStamp);
    tERR RequestToAdjustCurrentIndexByDelta(int16_t delta);
    tERR RequestToChangeIntValue(int32_t value);
    tERR RequestToChangeFloatValue(float value);
    tERR RequestToChangeStringValues(const tString& shortText, const tString& mediumText, const tString& longText);

    // Answers of the processor side for algorithmic tables.
    tERR ChangeAlgorithmicValueAtInt32(int32_t value, uint16_t index);
    tERR ChangeAlgorithmicValueAtFloat(float value, uint16_t index);
    tERR ChangeAlgorithmicTextAtString(const tString& value, uint16_t index);
    tERR ChangeAlgorithmicTextAtStrings48Long(const tString& shortText, const tString& mediumText,
                                              const tString& longText, uint16_t index);
    bool IsAlgorithmic();
    void SetValueIsCalculatedByTable(bool on);
    bool IsValueIsCalculatedByTable();
    void SetAlgorithmId(int32_t id);
    int32_t GetAlgorithmId();

    // A shared table in place of the primitive's own.
    tERR SetAlternateTable(KyPrimitiveTable& table);
    tERR DetachFromAlternateTable();
    bool IsUsingAlternateTable();

    // The client wrapper of the control that holds the primitive (null when
    // none), written after every call that reached the library.
    tERR GetParent(KyControl*& parent);
    void GetParentMemberControlId(uint32_t& id);
    tERR SetPersistenceID(const tString& id);
    tERR SetSimpleFriendlyName(const tString& name);
    tERR SetUserVisibleName(const tString& name);
    tERR GetPersistenceIDForAssignedControl(tString& id);
    tERR AssignToString(const tString& path);
    tERR AssignToPrimitiveControl(KyPrimitiveControl& other);
    tERR AssignToPrimitiveControlBrowser(KyPrimitiveControlBrowser& browser);
    // Written from a local that starts null after every call that reached
    // the library; no wrapper is made.
    tERR GetKyPrimitiveControlBrowser(KyPrimitiveControlBrowser*& browser);

    void MakeConfirmationCallback(bool on);
    void GetMakeConfirmationCallbackStatus(bool& on);
    void DisableStateChangeCallbacks(bool off);
    tERR Freeze();
    tERR Refresh();
    tERR Thaw();
    // Every value passed on unchanged; the command codes are the library's.
    tERR KyPrimitiveControlCommand(uint32_t command, uint32_t a, uint32_t b, const uint32_t* c, const void* p1,
                                   void* p2);

    // Stores `wrapper` as the client wrapper of the library primitive.
    static void SetClientWrapper(void* razevObject, void* wrapper);
};
