/*
 * Stores the channel assignments of a node in numbered layout slots, recalls them, and exchanges
 * all slots with the application as one document. Many public calls hand their work to the node's
 * worker calls, which come back with the node to methods such as Recall, Clear and Import. Slots,
 * current_ and pending_ are kept under lock_, the channel table under the global application lock;
 * where both are needed the global one comes first. These methods call one another with the locks
 * held, so both must allow the same thread to enter again. Strips are stored by name, because
 * their indexes change with the visible strips.
 */
#include "surfaceapp/node/CNodeLayouts.h"

#include <algorithm>
#include <map>
#include <utility>

#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CLayoutBlob.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/runtime/KyAppLock.h"

using NKyLayout::CKyLayoutInfo;
using NKyLayout::kBlankStrip;
using NKyLayout::KnobSetLabel;
using NKyLayout::MatchingKey;

namespace {

constexpr uint32_t kRebankKind = CChannelTable::kKindRefreshStrips | CChannelTable::kKindUpdateMode;

// Shows the knob set of a stored label; it opens on page 0, the stored page
// being the one of its configuration layer.
void ApplyLabel(CStripContext& context, const KnobSetLabel& label)
{
    context.key = label.path;
    context.alternatePage = label.page;
    context.page = 0;
    context.SetConfigurationMode(false);
    std::fill(context.knobFlags.begin(), context.knobFlags.end(), uint8_t(0));
}

}  // namespace

// The slots are created once and later cleared or filled in place, so a valid index finds an
// object and listeners stay connected to it.
CNodeLayouts::CNodeLayouts(CKyNodeQV2& node) : node_(node)
{
    slots_.reserve(kSlotCount);
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        slots_.push_back(std::make_shared<CKyLayoutInfo>());
}

// Compares the address as well, so the serial has to lead to this very node and not merely to some
// node.
bool CNodeLayouts::Registered()
{
    CKyNodeManager* manager = CKyNodeManager::Instance();
    return manager != nullptr && manager->FindNodeBySerial(node_.Serial()) == &node_;
}

// An invalid index is ignored, which lets callers pass a previous current layout of -1 unchecked.
void CNodeLayouts::FireChanged(int32_t layout)
{
    if (ValidSlot(layout))
        slots_[size_t(layout)]->FireChanged();
}

void CNodeLayouts::AssignStrips(int32_t layout, int32_t flags)
{
    node_.WorkerCalls().Run([layout, flags](CKyNodeQV2& node) { node.Layouts().Recall(layout, flags); });
}

// Puts a stored layout on the channels. The order matters: the slot becomes current, the table
// gets knob sets, assignments and offsets, and only then does SetBank show the result. A frozen
// node is left untouched, which is why Import keeps the index in pending_ in that case.
void CNodeLayouts::Recall(int32_t layout, int32_t flags)
{
    KyScopedLock global(KyGlobalAppLock());
    if (node_.IsFrozen())
        return;
    {
        KyScopedLock held(lock_);
        if (!ValidSlot(layout))
            return;
        // Used before the change is told, so that listeners see it.
        if (slots_[size_t(layout)]->defined)
            slots_[size_t(layout)]->used = true;
        SetCurrentLayout(layout, (flags & kRecallNotifyApplication) != 0);
        FireChanged(layout);
        const CKyLayoutInfo& slot = *slots_[size_t(layout)];
        CChannelTable& table = node_.Banking().Table();
        // Recalling an undefined slot means going back to plain banking, so the assignments of all
        // channels are removed.
        if (!slot.defined) {
            RemoveManualAssignments();
        } else {
            // The later of two strips with the same matching key wins.
            std::map<tString, int32_t> byKey;
            const auto& visible = node_.VisibleStrips();
            for (size_t strip = 0; strip < visible.size(); ++strip)
                byKey[MatchingKey(visible[strip]->name)] = int32_t(strip);
            // With 16 stored keys and 8 channels only 8 are recalled; channels beyond the stored
            // keys keep what they have. The max keeps a negative count from turning into a huge
            // unsigned one.
            const size_t entries = std::min(slot.stripKeys.size(), size_t(std::max(table.ChannelCount(), 0)));
            for (size_t k = 0; k < entries; ++k) {
                const int32_t channel = int32_t(k);
                const bool follows = k < slot.followsAttention.size() && slot.followsAttention[k];
                const tString& key = slot.stripKeys[k];
                bool placed = true;
                int32_t strip = -1;
                tString remembered;
                // The key has four outcomes. The blank key places an empty channel; a key that
                // matches a visible strip places that strip; a name without a match places a blank
                // channel that remembers the name; an empty key without a match places nothing,
                // and the channel's assignment is cleared below.
                if (key != kBlankStrip) {
                    const auto found = byKey.find(MatchingKey(key));
                    // A strip the application no longer has leaves a blank channel.
                    if (found != byKey.end())
                        strip = found->second;
                    placed = found != byKey.end() || !key.empty();
                    remembered = key;
                }
                if (k < slot.knobSets.size() && !slot.knobSets[k].path.empty()) {
                    // A placed channel carries the knob set in its own context, otherwise the
                    // context of the slot it shows is changed. A label without a path leaves the
                    // knob set as it is.
                    const std::shared_ptr<CStripContext> context =
                        placed ? table.OwnContextToChange(channel) : table.SlotContextToChange(channel);
                    if (context != nullptr)
                        ApplyLabel(*context, slot.knobSets[k]);
                }
                if (placed)
                    table.AssignStrip(channel, strip, remembered,
                                      (strip < 0 ? CChannelTable::kAssignBlank : 0) |
                                          (follows ? CChannelTable::kAssignFollowsAttention : 0));
                else
                    table.ClearAssignment(channel);
            }
            // SetBank is called below with a move of 0, so these offsets alone decide where
            // banking starts.
            table.SetOffset(0, slot.mainBankOffset);
            table.SetOffset(1, slot.secondBankOffset);
        }
    }
    // Clear recalls with flags 0 and banks later itself, so that one clear does not bank twice.
    if ((flags & kRecallRebank) != 0)
        node_.Banking().SetBank(0, kRebankKind);
    node_.Manager().Notify(-1, kEventAssignmentChanged, 0, 0);
}

// Takes a picture of the table. A channel without an assignment of its own keeps an empty key,
// which Recall reads as nothing placed, whereas a deliberately blank channel gets kBlankStrip.
// Without this difference a recall would turn banked channels into fixed blank ones.
void CNodeLayouts::StoreLayout(const tString& name, int32_t layout)
{
    KyScopedLock global(KyGlobalAppLock());
    KyScopedLock held(lock_);
    if (!ValidSlot(layout) || !Registered())
        return;
    CKyLayoutInfo& slot = *slots_[size_t(layout)];
    CUnitChannels* units = node_.Manager().Units();
    const size_t channels = size_t(std::max(units != nullptr ? units->TotalChannels() : 0, 0));
    const CChannelTable& table = node_.Banking().Table();
    const auto& visible = node_.VisibleStrips();
    slot.stripKeys.assign(channels, tString());
    slot.knobSets.assign(channels, KnobSetLabel{});
    slot.followsAttention.assign(channels, false);
    slot.mainBankOffset = table.Offset(0);
    slot.secondBankOffset = table.Offset(1);
    slot.name = name;
    for (size_t i = 0; i < channels; ++i) {
        // The units may have more channels than the table has records; those keep the empty values
        // assigned above.
        const CChannelTable::Record* record = table.Own(int32_t(i));
        if (record == nullptr)
            continue;
        const CChannelTable::Half& main = record->a;
        if (main.context != nullptr)
            slot.knobSets[i] = KnobSetLabel{main.context->key, uint8_t(main.context->page)};
        slot.followsAttention[i] = (main.flags & CChannelTable::kFollowsAttention) != 0;
        // Knob set and attention flag were taken before this check, so they are stored for banked
        // channels too.
        if ((main.flags & CChannelTable::kOwnAssignment) == 0)
            continue;
        if ((main.flags & CChannelTable::kBlank) != 0)
            slot.stripKeys[i] = kBlankStrip;
        else if (main.strip >= 0 && size_t(main.strip) < visible.size())
            slot.stripKeys[i] = visible[size_t(main.strip)]->name;
    }
    node_.SurfaceDataHasChanged();
    SetCurrentLayout(layout, false);
    slot.defined = true;
    slot.FireChanged();
    node_.Manager().Notify(-1, kEventLayoutsChanged, 0, 0);
}

void CNodeLayouts::StoreOrRenameLayout(int32_t layout, const tString& name)
{
    node_.WorkerCalls().Run([layout, name](CKyNodeQV2& node) { node.Layouts().StoreOrRename(layout, name); });
}

void CNodeLayouts::StoreOrRename(int32_t layout, const tString& name)
{
    KyScopedLock global(KyGlobalAppLock());
    if (node_.IsFrozen())
        return;
    KyScopedLock held(lock_);
    // A defined slot is only renamed and keeps its contents; an undefined one makes Rename return
    // false and is filled from the present channels.
    if (ValidSlot(layout) && !Rename(layout, name))
        StoreLayout(name, layout);
}

void CNodeLayouts::RenameLayout(int32_t layout, const tString& name)
{
    node_.WorkerCalls().Run([layout, name](CKyNodeQV2& node) {
        CNodeLayouts& layouts = node.Layouts();
        KyScopedLock global(KyGlobalAppLock());
        if (node.IsFrozen())
            return;
        KyScopedLock held(layouts.lock_);
        layouts.Rename(layout, name);
    });
}

// Expects the caller to hold lock_. The result tells StoreOrRename whether there was a layout to
// rename.
bool CNodeLayouts::Rename(int32_t layout, const tString& name)
{
    if (!ValidSlot(layout) || !slots_[size_t(layout)]->defined)
        return false;
    CKyLayoutInfo& slot = *slots_[size_t(layout)];
    slot.name = name;
    slot.FireChanged();
    node_.SurfaceDataHasChanged();
    return true;
}

void CNodeLayouts::ClearLayout(int32_t layout, bool rebank)
{
    node_.WorkerCalls().Run([layout, rebank](CKyNodeQV2& node) { node.Layouts().Clear(layout, rebank); });
}

// The slot is emptied before the recall, which then works on the cleared contents. A layout that
// was not current leaves the channels as they are.
void CNodeLayouts::Clear(int32_t layout, bool rebank)
{
    KyScopedLock global(KyGlobalAppLock());
    bool wasCurrent = false;
    {
        KyScopedLock held(lock_);
        if (!ValidSlot(layout))
            return;
        slots_[size_t(layout)]->Clear();
        FireChanged(layout);
        if (current_ == layout) {
            wasCurrent = true;
            Recall(layout, 0);
            // Recall has just made the layout current again, so the reset must follow it. The slot
            // is told once more because its listeners last heard of it while it was still current.
            current_ = -1;
            FireChanged(layout);
        }
    }
    node_.SurfaceDataHasChanged();
    node_.Manager().Notify(-1, kEventLayoutsChanged, 0, 0);
    if (rebank)
        node_.Banking().SetBank(0, kRebankKind);
    if (wasCurrent)
        node_.Activate();
}

void CNodeLayouts::ClearAllLayouts(bool notifyApplication)
{
    node_.WorkerCalls().Run([notifyApplication](CKyNodeQV2& node) { node.Layouts().ClearAll(notifyApplication); });
}

void CNodeLayouts::ClearAll(bool notifyApplication)
{
    KyScopedLock global(KyGlobalAppLock());
    KyScopedLock held(lock_);
    for (int32_t layout = 0; layout < kSlotCount; ++layout) {
        slots_[size_t(layout)]->Clear();
        FireChanged(layout);
    }
    if (notifyApplication)
        node_.SurfaceDataHasChanged();
    // The slots were told while current_ still named the old layout, so that one is told again
    // after the reset.
    const int32_t previous = std::exchange(current_, -1);
    FireChanged(previous);
    node_.Manager().Notify(-1, kEventLayoutsChanged, 0, 0);
}

// The member pointer picks the flag to return. An invalid slot gives true and leaves the name
// alone, unlike IsLayoutDefined, which gives false for it.
bool CNodeLayouts::NameAndFlag(int32_t layout, tString& name, bool NKyLayout::CKyLayoutInfo::*flag)
{
    KyScopedLock held(lock_);
    if (!ValidSlot(layout))
        return true;
    name = slots_[size_t(layout)]->name;
    return (*slots_[size_t(layout)]).*flag;
}

bool CNodeLayouts::GetLayout(int32_t layout, tString& name)
{
    return NameAndFlag(layout, name, &NKyLayout::CKyLayoutInfo::defined);
}

// The result is the used flag, which Recall sets on a defined slot, and not whether the layout is
// defined.
bool CNodeLayouts::GetLayoutName(int32_t layout, tString& name)
{
    return NameAndFlag(layout, name, &NKyLayout::CKyLayoutInfo::used);
}

bool CNodeLayouts::IsLayoutDefined(int32_t layout)
{
    KyScopedLock held(lock_);
    return ValidSlot(layout) && slots_[size_t(layout)]->defined;
}

// -1 stands for no current layout. Only the slot that was current is told here; Recall and
// StoreLayout tell the new one themselves. Setting the same layout again does not report a change
// to the application.
void CNodeLayouts::SetCurrentLayout(int32_t layout, bool notifyApplication)
{
    KyScopedLock held(lock_);
    if (layout != -1 && !ValidSlot(layout))
        return;
    const int32_t previous = std::exchange(current_, layout);
    FireChanged(previous);
    if (previous != layout && notifyApplication)
        node_.SurfaceDataHasChanged();
}

int32_t CNodeLayouts::CurrentLayout()
{
    KyScopedLock held(lock_);
    return current_;
}

int32_t CNodeLayouts::PendingLayout()
{
    KyScopedLock held(lock_);
    return pending_;
}

CNodeEventConnection CNodeLayouts::ConnectLayoutChanged(int32_t layout, std::function<void()> listener)
{
    KyScopedLock held(lock_);
    return ValidSlot(layout) ? slots_[size_t(layout)]->ConnectChanged(std::move(listener)) : CNodeEventConnection();
}

void CNodeLayouts::NotifyAllLayoutsChanged()
{
    KyScopedLock held(lock_);
    for (int32_t layout = 0; layout < kSlotCount; ++layout)
        FireChanged(layout);
}

// The record receives a pointer into exported_, which this object keeps, so it is valid until the
// next export. That export frees the old document first, even if it then fails; on failure the
// record is not filled in.
int32_t CNodeLayouts::ExportLayouts(KyDataTransferForm& record)
{
    KyScopedLock held(lock_);
    exported_.reset();
    exportedLength_ = 0;
    CMemBufferFormatXML::Buffer document;
    uint32_t length = 0;
    const int32_t status = NKyLayout::WriteLayoutBlob(slots_, document, length, current_);
    if (status != 0)
        return status;
    exported_ = std::move(document);
    exportedLength_ = length;
    record.second = int32_t(length);
    record.value = reinterpret_cast<uintptr_t>(exported_.get());
    return 0;
}

// The 0 says that the request was handed over. Whether the document could be read is not reported.
int32_t CNodeLayouts::ImportLayouts(const std::string& document)
{
    node_.WorkerCalls().Run([document](CKyNodeQV2& node) { node.Layouts().Import(document); });
    return 0;
}

// Replaces all layouts. Slots and assignments are cleared first because reading overwrites only
// what the document names; an empty document therefore leaves everything cleared. The clearing
// neither tells the application nor rebanks, as the recall below does the banking.
int32_t CNodeLayouts::Import(const std::string& document)
{
    KyScopedLock global(KyGlobalAppLock());
    {
        KyScopedLock held(lock_);
        ClearAll(false);
        ClearAssignments(false);
        int32_t last = -1;
        // A document that does not read leaves the slots as far as they were filled.
        if (!document.empty())
            NKyLayout::ReadLayoutBlob(document.data(), document.size(), slots_, last);
        if (ValidSlot(last)) {
            // Recall would return at once on a frozen node, so the index waits in pending_ for
            // RecallPendingLayout.
            if (node_.IsFrozen())
                pending_ = last;
            else
                Recall(last, kRecallRebank);
        }
    }
    node_.Activate();
    node_.Manager().Notify(-1, kEventLayoutsChanged, 0, 0);
    return 0;
}

// Calls Import directly instead of through the worker calls. The status is that of fetching the
// data; an unregistered node gives 0 without asking the application.
int32_t CNodeLayouts::LoadLayoutsFromApplication()
{
    if (!Registered())
        return 0;
    std::string document;
    const int32_t status = node_.GetApplicationSurfaceData(document);
    if (status == 0 && !document.empty())
        Import(document);
    return status;
}

void CNodeLayouts::ClearStripAssignments(bool rebank)
{
    node_.WorkerCalls().Run([rebank](CKyNodeQV2& node) { node.Layouts().ClearAssignments(rebank); });
}

// Does not lock, so the caller has to hold the global application lock.
void CNodeLayouts::RemoveManualAssignments()
{
    CChannelTable& table = node_.Banking().Table();
    for (int32_t channel = 0; channel < table.ChannelCount(); ++channel)
        table.ClearAssignments(channel);
}

void CNodeLayouts::ClearAssignments(bool rebank)
{
    KyScopedLock global(KyGlobalAppLock());
    RemoveManualAssignments();
    if (rebank)
        node_.Banking().SetBank(0, kRebankKind);
    node_.Manager().Notify(-1, kEventAssignmentChanged, 0, 0);
}

// Records the channels' own assignments by strip name, so that RestoreAssignments can find the
// strips after their order or visibility has changed. Channels that are merely banked are left
// out. The two halves of a record give separate entries.
std::vector<CNodeLayouts::AssignmentSnapshot> CNodeLayouts::SnapshotAssignments()
{
    std::vector<AssignmentSnapshot> snapshot;
    const CChannelTable& table = node_.Banking().Table();
    const auto& visible = node_.VisibleStrips();
    // The key of a strip index: the strip's, or none for an index that names
    // no visible strip.
    const auto keyOf = [&visible](int32_t strip, tString& key) {
        if (strip < 0 || size_t(strip) >= visible.size())
            return false;
        key = visible[size_t(strip)]->name;
        return true;
    };
    for (int32_t channel = 0; channel < table.ChannelCount(); ++channel) {
        const CChannelTable::Record& record = *table.Own(channel);
        const bool halves[2] = {(record.a.flags & CChannelTable::kOwnAssignment) != 0,
                                (record.b.flags & CChannelTable::kOwnAssignment) != 0};
        for (uint8_t half = 0; half < 2; ++half) {
            if (!halves[half])
                continue;
            const CChannelTable::Half& assignment = half == 0 ? record.a : record.b;
            tString key;
            // Strip -1 is a blank channel. The first half may remember the name of a hidden strip,
            // and that name is kept instead of the blank key so the strip can return later.
            if (assignment.strip == -1)
                key = half == 0 && !record.key.empty() ? record.key : tString(kBlankStrip);
            else if (!keyOf(assignment.strip, key))
                continue;
            snapshot.push_back({key, channel, half, (assignment.flags & CChannelTable::kFollowsAttention) != 0});
        }
    }
    return snapshot;
}

// Looks the names up in the present strips: a channel saved on C, then at index 2 of A, B, C, gets
// index 0 when the visible strips are now C, A. A name that no strip has any more, without the
// attention flag, leaves its channel unassigned by this method.
void CNodeLayouts::RestoreAssignments(const std::vector<AssignmentSnapshot>& snapshot)
{
    CNodeBanking& banking = node_.Banking();
    const int32_t channels = banking.Table().ChannelCount();
    const auto& visible = node_.VisibleStrips();
    const auto& all = node_.Strips();
    for (const AssignmentSnapshot& entry : snapshot) {
        if (entry.key == kBlankStrip) {
            banking.AssignStrip(entry.channel, -1, tString(), CChannelTable::kAssignBlank);
            continue;
        }
        // The first strip of exactly that key.
        const auto found = std::find_if(visible.begin(), visible.end(),
                                        [&entry](const auto& strip) { return strip->name == entry.key; });
        if (found != visible.end() && entry.channel < channels) {
            banking.AssignStrip(entry.channel, int32_t(found - visible.begin()), tString(),
                                entry.followsAttention ? CChannelTable::kAssignFollowsAttention : 0);
        } else if (entry.followsAttention) {
            // The strip is not visible, but the channel still has to follow the attention, so it
            // becomes a blank one with that flag.
            banking.AssignStrip(entry.channel, -1, tString(),
                                CChannelTable::kAssignBlank | CChannelTable::kAssignFollowsAttention);
        } else if (std::any_of(all.begin(), all.end(),
                               [&entry](const auto& strip) { return strip->name == entry.key; })) {
            // A hidden strip: the blank channel remembers it for the next snapshot.
            banking.AssignStrip(entry.channel, -1, entry.key, CChannelTable::kAssignBlank);
        }
    }
}

// The exchange empties pending_, so an index is handed on once. lock_ is released before
// AssignStrips because Recall takes the global lock first; holding lock_ here could reverse that
// order.
void CNodeLayouts::RecallPendingLayout()
{
    int32_t pending = -1;
    {
        KyScopedLock held(lock_);
        pending = std::exchange(pending_, -1);
    }
    if (pending != -1)
        AssignStrips(pending, kRecallRebank);
}
