// KyPrimitiveControlLegacy: the client-side object of a primitive control.
// Each primitive kind's client object makes its kind's implementation and
// hands it over (Adopt); this object owns it, binds its attribute store,
// keeps the client's own value, and forwards the client's calls to it. It
// does no value work of its own: each operation reaches one operation of the
// implementation and returns its status unchanged. A kind without an
// implementation (the bitmap display) answers 41, false or nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/TString.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/model/ImplKyPrimitiveControl.h"

class KyControlLegacy;
class KyPrimitiveTableLegacy;

class KyPrimitiveControlLegacy : public KyCommonLegacy {
public:
    static constexpr int32_t kObjectType = 5;
    // KyPrimitiveControlCommand: the commands and the control-send records
    // that commands 4 to 6 write.
    enum Command : int32_t {
        kCommandSetFlag = 1,        // batches the primitive's requests (flag 0x0400)
        kCommandRequestIndex = 2,   // RequestIndexByCommand (first integer)
        kCommandDirectRequest = 3,  // RequestToChangeIndex without batching (first integer)
        kCommandSend16 = 4,         // kind 16: w4, w5, w6 = first, second, third
        kCommandSend18 = 5,         // kind 18: index w3 = first, flag word w5 = second
        kCommandSend23 = 6,         // kind 23: w4, w5, w6 = first, second, the word at byte 8 of the block
    };
    // Byte offset of the word that command 6 sends from the caller's block.
    static constexpr size_t kCommandBlockWordOffset = 8;

    ~KyPrimitiveControlLegacy() override;

    // The implementation; present from the end of the kind's constructor
    // (never for a kind without one: ask HasImplementation first).
    ImplKyPrimitiveControl& Implementation() { return *m_implementation; }
    bool HasImplementation() const { return m_implementation != nullptr; }

    // ---- Set-up and identity ----
    // The table's set-up (the implementation's Initialize); the kinds whose
    // table the library sets up replace it by one that changes nothing.
    virtual int32_t Initialize(int32_t type, uint16_t size);
    // The kind (tPRM) the implementation reports; 41 without one.
    virtual int32_t GetType(tPRM& type);
    void Reset();
    int32_t GetValueType(int32_t& type);
    int32_t GetValueTableSize(uint16_t& size);
    int32_t GetVirtualValueTableSize(uint16_t& size);
    // The id byte within the control, widened; read without a log line.
    int32_t GetId(uint32_t& id);
    int32_t GetId(int32_t& id);
    // Called by the owning control (each logs its signature).
    int32_t SetId(uint32_t id);
    int32_t SetParent(KyControlLegacy* parent);
    // The owning control's object, or null; 0.
    int32_t GetParent(KyControlLegacy*& parent);
    // The owning control's client wrapper, or null; 0.
    int32_t GetParentClientWrapper(void*& clientWrapper);
    void GetParentMemberControlId(uint32_t& memberId);
    virtual bool IsInitializedByProcessorModeler();
    int32_t GetPersistenceIDForAssignedControl(tString& id);
    // A primitive's names are its attributes: these change nothing; 0.
    int32_t SetPersistenceID(const tString& id);
    int32_t SetSimpleFriendlyName(const tString& name);
    int32_t SetUserVisibleName(const tString& name);
    // Called by the implementation control when the control joins an array.
    void SetParentIndex(int32_t index);
    void SetParentID(int32_t id);
    int32_t GetParentIndex() const { return m_parentIndex; }
    int32_t GetParentID() const { return m_parentId; }

    // ---- Values and table ----
    int32_t LoadValueTable(const std::vector<int32_t>& values);
    int32_t LoadValueTable(const std::vector<float>& values, int32_t decimals);
    int32_t LoadValueAt(uint16_t index, int32_t value);
    int32_t LoadValueAt(uint16_t index, float value, int32_t decimals);
    virtual int32_t LoadValueAt(uint16_t index, const tString& text);
    int32_t LoadValueAt(uint16_t index, const tString& shortText, const tString& mediumText, const tString& longText);
    int32_t LoadValueTableInterpolated(int32_t first, int32_t last);
    int32_t LoadValueTableInterpolated(float first, float last, int32_t decimals);
    int32_t SetCurrentValue(int32_t value);
    int32_t SetCurrentValue(float value);
    int32_t GetCurrentValue(int32_t& value);
    int32_t GetCurrentValue(float& value);
    int32_t GetCurrentValue(tString& text, int32_t length);
    int32_t GetValueAt(uint16_t index, int32_t& value);
    int32_t GetValueAt(uint16_t index, float& value);
    // Guarded: 25 once the implementation is released or not alive, 41
    // without one.
    int32_t GetValueAt(uint16_t index, tString& text, int32_t length);
    virtual int32_t GetIndexForValue(int32_t value, uint16_t& index);
    virtual int32_t GetIndexForValue(float value, uint16_t& index);
    // Only the first text counts: it is compared with each entry's long form.
    virtual int32_t GetIndexForValue(const tString& text, const tString& second, const tString& third, uint16_t& index);
    int32_t SetCurrentIndex(uint16_t index, uint32_t timeStamp);
    int32_t GetCurrentIndex(uint16_t& index);

    // ---- Requests from the surface side ----
    int32_t RequestToChangeIndex(uint16_t index);
    int32_t RequestToChangeIndexTimeStamp(uint16_t index, uint32_t timeStamp);
    int32_t RequestToAdjustCurrentIndexByDelta(int16_t delta);
    int32_t RequestToChangeIntValue(int32_t value);
    int32_t RequestToChangeFloatValue(float value);
    // Looks the first text up as GetIndexForValue does.
    int32_t RequestToChangeStringValues(const tString& shortText, const tString& mediumText, const tString& longText);

    // ---- Texts and algorithmic values ----
    // 0 whatever the store gave, but for a table with no entry to store into.
    virtual int32_t ChangeText(const tString& text, uint16_t index);
    virtual int32_t ChangeText(const tString& shortText, const tString& mediumText, const tString& longText,
                               uint16_t index);
    int32_t ChangeAlgorithmicValueAt(int32_t value, uint16_t index);
    int32_t ChangeAlgorithmicValueAt(float value, uint16_t index);
    int32_t ChangeAlgorithmicTextAt(const tString& text, uint16_t index);
    int32_t ChangeAlgorithmicTextAt(const tString& shortText, const tString& mediumText, const tString& longText,
                                    uint16_t index);

    // ---- Alternate table, flags and freezing ----
    // 6 for no table.
    int32_t SetAlternateTable(KyPrimitiveTableLegacy* table);
    int32_t DetachFromAlternateTable();
    bool IsUsingAlternateTable();
    bool IsAlgorithmic();
    void SetValueIsCalculatedByTable(bool on);
    bool IsValueIsCalculatedByTable();
    void SetAlgorithmId(int32_t id);
    int32_t GetAlgorithmId();
    // Acts only while the implementation is alive.
    void MakeConfirmationCallback(bool on);
    void GetMakeConfirmationCallbackStatus(bool& on);
    void DisableStateChangeCallbacks(bool off);
    int32_t Freeze();
    int32_t Thaw();
    int32_t Refresh();

    // ---- Operations that stop here ----
    int32_t AdjustCurrentValueByDelta(int32_t delta);
    int32_t AdjustCurrentValueByDelta(float delta);
    int32_t AdjustCurrentIndexByDelta(int16_t delta);
    int32_t AssignTo(const KyPrimitiveControlLegacy* other);
    int32_t AssignToBrowser(const void* browser);
    // 20 for a path without "/"; 1 while the library is not initialised;
    // the manager's status when listing the nodes fails; else 20. Nothing
    // is assigned; the node browsers listed on the way are destroyed.
    int32_t AssignTo(const tString& path);
    // Commands 1 to 6 (enum Command); any other: 0 and nothing done. third
    // is only read (null reads as 0); block is read by command 6 only, and
    // without one command 6 sends nothing.
    int32_t KyPrimitiveControlCommand(uint32_t command, uint32_t first, uint32_t second, const uint32_t* third,
                                      const void* block, void* unused);

protected:
    KyPrimitiveControlLegacy();
    // Takes the kind's implementation and binds its attribute store.
    void Adopt(std::unique_ptr<ImplKyPrimitiveControl> implementation);

private:
    // The implementation, or null without one (or once released).
    ImplKyPrimitiveControl* Live() const { return m_released ? nullptr : m_implementation.get(); }
    // 0 when the implementation may be called, else 25 or 41.
    int32_t Guard() const;

    std::unique_ptr<ImplKyPrimitiveControl> m_implementation;
    KyControlLegacy* m_parent = nullptr;
    int32_t m_parentIndex = 0;
    int32_t m_parentId = 0;
    bool m_released = false;
};
