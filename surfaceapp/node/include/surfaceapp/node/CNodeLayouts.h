// CNodeLayouts: a protocol node's 48 strip layouts: which strip (by key)
// each channel showed, its knob set and whether it followed the attention,
// stored, renamed, recalled and cleared by slot, with the current and the
// pending layout; exported to the application as its surface data and
// imported from it; and the snapshot of the manual channel assignments that
// a resynchronisation takes by strip key and restores afterwards.
// Operations said to be posted run at once on the worker thread and are
// posted there from any other; each does nothing for a node that left the
// manager's table. The layout lock guards the slots, the current and
// pending layout and the export buffer; it is taken inside the global
// application lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/KyCallbackArgForms.h"
#include "platform/KyLock.h"
#include "surfaceapp/node/CKyLayoutInfo.h"
#include "surfaceapp/xmlbuffer/CMemBufferFormatXML.h"

class CKyNodeQV2;

class CNodeLayouts {
public:
    static constexpr int32_t kSlotCount = 48;
    // Node events: the layout slots changed; the channel assignment changed.
    static constexpr int32_t kEventLayoutsChanged = 65;
    static constexpr int32_t kEventAssignmentChanged = 68;
    // AssignStrips flags: bank the strips again afterwards; tell the
    // application that its surface data changed when the current layout does.
    static constexpr int32_t kRecallRebank = 1;
    static constexpr int32_t kRecallNotifyApplication = 2;
    // The answer to the library for a failed export or import.
    static constexpr int32_t kTransferRefused = 35;

    // One manual channel assignment kept across a resynchronisation.
    struct AssignmentSnapshot {
        tString key;
        int32_t channel = 0;
        uint8_t half = 0;  // 0 main, 1 second
        bool followsAttention = false;
        bool operator==(const AssignmentSnapshot&) const = default;
    };

    explicit CNodeLayouts(CKyNodeQV2& node);
    CNodeLayouts(const CNodeLayouts&) = delete;
    CNodeLayouts& operator=(const CNodeLayouts&) = delete;

    // Posted: recalls a layout onto the channels; nothing while the node is
    // frozen. An empty slot removes every manual assignment.
    void AssignStrips(int32_t layout, int32_t flags);
    // Stores the channels' present state into a slot under a name.
    void StoreLayout(const tString& name, int32_t layout);
    // Posted: renames a defined slot, stores into an empty one; nothing
    // while the node is frozen.
    void StoreOrRenameLayout(int32_t layout, const tString& name);
    // Posted: renames a defined slot; an empty slot or an index outside the
    // slots stays as it is; nothing while the node is frozen.
    void RenameLayout(int32_t layout, const tString& name);
    // Posted: empties one slot or all of them.
    void ClearLayout(int32_t layout, bool rebank);
    void ClearAllLayouts(bool notifyApplication);
    // The slot's name into name and its defined flag; true, name left
    // alone, for an index outside the slots.
    bool GetLayout(int32_t layout, tString& name);
    // The slot's name into name and whether it has been applied to the
    // strips since it was stored; true, name left alone, outside the slots.
    bool GetLayoutName(int32_t layout, tString& name);
    // False for an index outside the slots.
    bool IsLayoutDefined(int32_t layout);
    void SetCurrentLayout(int32_t layout, bool notifyApplication);
    int32_t CurrentLayout();
    int32_t PendingLayout();
    // Empty for an index outside the slots.
    CNodeEventConnection ConnectLayoutChanged(int32_t layout, std::function<void()> listener);
    void NotifyAllLayoutsChanged();

    // Writes the layout document into the record (its length and data);
    // the node keeps the document until the next export. 0, or the blob's
    // failure status.
    int32_t ExportLayouts(KyDataTransferForm& record);
    // Posted: replaces all slots by those of the document; recalls its last
    // recalled layout, or keeps it pending while the node is frozen. 0.
    int32_t ImportLayouts(const std::string& document);
    // Imports the surface data the application keeps for the node; the
    // status of the request.
    int32_t LoadLayoutsFromApplication();
    // Posted: removes every manual channel assignment.
    void ClearStripAssignments(bool rebank);

    // Before a resynchronisation: the manual assignments by strip key.
    std::vector<AssignmentSnapshot> SnapshotAssignments();
    // After it: each assignment on the strip of that exact key, or a blank
    // channel.
    void RestoreAssignments(const std::vector<AssignmentSnapshot>& snapshot);
    // At the end of a resynchronisation or a thaw: recalls the pending
    // layout, if any, and forgets it.
    void RecallPendingLayout();

private:
    static bool ValidSlot(int32_t layout) { return layout >= 0 && layout < kSlotCount; }
    bool Registered();
    // The slot's name into name and one of its flags; true outside the slots.
    bool NameAndFlag(int32_t layout, tString& name, bool NKyLayout::CKyLayoutInfo::*flag);
    void Recall(int32_t layout, int32_t flags);
    void StoreOrRename(int32_t layout, const tString& name);
    // The slot renamed when it is defined (layout lock held); false else.
    bool Rename(int32_t layout, const tString& name) KY_REQUIRES(lock_);
    void Clear(int32_t layout, bool rebank);
    void ClearAll(bool notifyApplication);
    int32_t Import(const std::string& document);
    void ClearAssignments(bool rebank);
    void RemoveManualAssignments();
    void FireChanged(int32_t layout);

    CKyNodeQV2& node_;
    KyLock lock_{"node layouts"};
    NKyLayout::CKyLayoutSlots slots_;
    int32_t current_ KY_GUARDED_BY(lock_) = -1;
    int32_t pending_ KY_GUARDED_BY(lock_) = -1;
    CMemBufferFormatXML::Buffer exported_ KY_GUARDED_BY(lock_);
    uint32_t exportedLength_ KY_GUARDED_BY(lock_) = 0;
};
