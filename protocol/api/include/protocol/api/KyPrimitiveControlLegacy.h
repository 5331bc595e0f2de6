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
#include "protocol/api/exports/RazevLegacyMethods.h"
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

    // The set-up, identity, value table, requests from the surface side,
    // texts, algorithmic values, alternate table, flags and freezing are
    // declared from the export table. Of those:
    //
    // Initialize: the table's set-up (the implementation's Initialize); the
    // kinds whose table the library sets up replace it by one that changes
    // nothing.
    //
    // GetParentClientWrapper: the owning control's client wrapper, or null;
    // 0.
    //
    // SetPersistenceID, SetSimpleFriendlyName, SetUserVisibleName: a
    // primitive's names are its attributes: these change nothing; 0.
    //
    // GetValueAt of a text: guarded: 25 once the implementation is released
    // or not alive, 41 without one.
    //
    // GetIndexForValue of texts: only the first text counts: it is compared
    // with each entry's long form.
    //
    // RequestToChangeStringValues: looks the first text up as
    // GetIndexForValue does.
    //
    // ChangeText: 0 whatever the store gave, but for a table with no entry
    // to store into.
    //
    // SetAlternateTable: 6 for no table.
    //
    // MakeConfirmationCallback, GetMakeConfirmationCallbackStatus,
    // DisableStateChangeCallbacks, Freeze, Thaw, Refresh: act only while the
    // implementation is alive.
    //
    // AssignTo: 20 for a path without "/"; 1 while the library is not
    // initialised; the manager's status when listing the nodes fails; else
    // 20. Nothing is assigned; the node browsers listed on the way are
    // destroyed.
    //
    // KyPrimitiveControlCommand: commands 1 to 6 (enum Command); any other: 0
    // and nothing done. third is only read (null reads as 0); block is read
    // by command 6 only, and without one command 6 sends nothing.
    RAZEV_LEGACY_METHODS(KyPrimitiveControlLegacy);
    // The kind (tPRM) the implementation reports; 41 without one.
    virtual int32_t GetType(tPRM& type);
    // The id byte within the control, widened; read without a log line.
    int32_t GetId(uint32_t& id);
    // Called by the owning control (each logs its signature).
    int32_t SetId(uint32_t id);
    int32_t SetParent(KyControlLegacy* parent);
    // The owning control's object, or null; 0.
    int32_t GetParent(KyControlLegacy*& parent);
    // The control given to SetParent, for the library's own use.
    KyControlLegacy* ParentControl() const { return m_parent; }
    // Called by the implementation control when the control joins an array.
    void SetParentIndex(int32_t index);
    void SetParentID(int32_t id);
    int32_t GetParentIndex() const { return m_parentIndex; }
    int32_t GetParentID() const { return m_parentId; }

    // ---- Values and table ----
    int32_t LoadValueTable(const std::vector<int32_t>& values);
    int32_t LoadValueTable(const std::vector<float>& values, int32_t decimals);

    // ---- Operations that stop here ----
    int32_t AssignTo(const KyPrimitiveControlLegacy* other);
    int32_t AssignToBrowser(const void* browser);

protected:
    KyPrimitiveControlLegacy();
    // Takes the kind's implementation and binds its attribute store.
    void Adopt(std::unique_ptr<ImplKyPrimitiveControl> implementation);
    // The same for an implementation that a kind made in storage of its own
    // (KyPrimitiveKind), so that a primitive is one block of the heap:
    // it is destroyed in place, at the same point as an adopted one is
    // deleted, and its storage goes with this object's.
    void AdoptInPlace(ImplKyPrimitiveControl* implementation);

private:
    // The implementation, or null without one (or once released).
    ImplKyPrimitiveControl* Live() const { return m_released ? nullptr : m_implementation; }
    // 0 when the implementation may be called, else 25 or 41.
    int32_t Guard() const;

    // First, so that it fills the four bytes after KyCommonLegacy's members:
    // the object is then 88 bytes (before a kind's implementation storage).
    int32_t m_parentIndex = 0;
    // Owned: deleted, or destroyed in place when m_inPlace.
    ImplKyPrimitiveControl* m_implementation = nullptr;
    KyControlLegacy* m_parent = nullptr;
    int32_t m_parentId = 0;
    bool m_released = false;
    bool m_inPlace = false;
};
