/*
 * Keeps the entries of one knob map by position and its form factor values in an attribute store.
 * Setters write the value first and then, if asked, tell the node store, which is reached through
 * the owning set. Creating and destroying entries keeps entries_ and the node store in step under
 * the knob-map lock. Orphaning the map cuts its entries off from the store as well, since they
 * look for it through the map.
 */
#include "protocol/api/KyKnobMapLegacy.h"

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/KyStatus.h"

KyKnobMapLegacy::KyKnobMapLegacy(KyKnobMapSetLegacy& set, int32_t formFactorId, int32_t index, int32_t generation)
    : KyCommonLegacy(kKnobMapObjectType, true), set_(&set), mirror_(index != 0)
{
    BindAttributeStore(&attributes_);
    // Stored before Register passes this object to the node store, so the map already carries its
    // form factor id there.
    attributes_.SetAttribute2(kFormFactorKey, formFactorId, false);
    if (KyKnobMapSets* node = Node())
        handle_ = node->Register(this, index, generation);
}

KyKnobMapLegacy::~KyKnobMapLegacy()
{
    const KyKnobMapCall call;
    const KyApiCall log(KyApiTags::kReferenceCount, "%s this = %x", "__cdecl KyKnobMapLegacy::~KyKnobMapLegacy(void)",
                        static_cast<const void*>(this));
    std::map<int32_t, KyKnobMapEntryLegacy*> entries;
    // Emptying the member first means no entry can be found through this map while it is being
    // dropped, and ReleaseHandles below is left with only the map's own handle.
    entries.swap(entries_);
    for (const auto& [position, entry] : entries)
        KyKnobMapDrop(*entry, false);
    if (void* wrapper = GetClientWrapper(); wrapper != nullptr) {
        RazevManagerLegacy::CallDeleter(wrapper, kDeleterKind);
        SetClientWrapper(nullptr);
    }
    ReleaseHandles();
}

KyKnobMapSets* KyKnobMapLegacy::Node() const
{
    return set_ != nullptr ? set_->Node() : nullptr;
}

void KyKnobMapLegacy::ReleaseHandles()
{
    // Entries stay in the map and lose only their handles. Each finds the node store through this
    // map, so set_ must still be set here.
    for (const auto& [position, entry] : entries_)
        entry->ReleaseHandles();
    KyKnobMapSets::ReleaseHandle(Node(), handle_, mirror_);
}

void KyKnobMapLegacy::Orphan()
{
    // Has to run while set_ is still there, for the entries' handles as much as for the map's own.
    ReleaseHandles();
    set_ = nullptr;
}

void KyKnobMapLegacy::MarkReleased()
{
    const KyKnobMapCall call;
    KyCommonLegacy::MarkReleased();
    for (const auto& [position, entry] : entries_)
        entry->MarkReleased();
}

int32_t KyKnobMapLegacy::ReadInt(int32_t key) const
{
    // The result of GetAttribute is ignored, so a key it finds no value for, such as a shape type
    // not yet set, reads as 0.
    int32_t value = 0;
    attributes_.GetAttribute(key, value);
    return value;
}

int32_t KyKnobMapLegacy::StoreInt(int32_t key, int32_t value, bool report)
{
    attributes_.SetAttribute2(key, value, false);
    // The old value is not compared: storing the same number again still reports a change. Callers
    // already hold the guard.
    if (report) {
        if (KyKnobMapSets* node = Node())
            node->Changed(*this);
    }
    return Answer();
}

int32_t KyKnobMapLegacy::GetFormFactorID(int32_t& id) const
{
    const KyKnobMapCall call;
    id = ReadInt(kFormFactorKey);
    return Answer();
}

int32_t KyKnobMapLegacy::GetFormFactorShapeType(int32_t& type) const
{
    const KyKnobMapCall call;
    type = ReadInt(kShapeTypeKey);
    return Answer();
}

int32_t KyKnobMapLegacy::SetFormFactorShapeType(int32_t type, bool report)
{
    const KyKnobMapCall call;
    return StoreInt(kShapeTypeKey, type, report);
}

int32_t KyKnobMapLegacy::GetFormFactorDimensions(uint32_t& first, uint32_t& second) const
{
    const KyKnobMapCall call;
    // Undoes the cast made when storing: 0xFFFFFFFF is kept as -1 and comes back as 4294967295.
    first = static_cast<uint32_t>(ReadInt(kDimension1Key));
    second = static_cast<uint32_t>(ReadInt(kDimension2Key));
    return Answer();
}

int32_t KyKnobMapLegacy::SetFormFactorDimensions(uint32_t first, uint32_t second, bool report)
{
    const KyKnobMapCall call;
    // Stored without a report so that one change covers both values. Going from 3 x 4 to 5 x 6, a
    // report here would show 5 x 4.
    StoreInt(kDimension1Key, static_cast<int32_t>(first), false);
    return StoreInt(kDimension2Key, static_cast<int32_t>(second), report);
}

int32_t KyKnobMapLegacy::GetFormFactorLayoutHints(uint32_t& hints) const
{
    const KyKnobMapCall call;
    hints = static_cast<uint32_t>(ReadInt(kLayoutHintsKey));
    return Answer();
}

int32_t KyKnobMapLegacy::SetFormFactorLayoutHints(uint32_t hints, bool report)
{
    const KyKnobMapCall call;
    return StoreInt(kLayoutHintsKey, static_cast<int32_t>(hints), report);
}

// Gives the entry at the position, making it if needed. A taken position yields the existing entry
// with kAlreadyExists, so a caller must look at the entry as well as the status.
int32_t KyKnobMapLegacy::CreateEntry(int32_t position, KyKnobMapEntryLegacy*& entry, int32_t index, int32_t generation)
{
    const KyKnobMapCall call;
    entry = nullptr;
    int32_t status = 0;
    const auto found = entries_.find(position);
    if (found != entries_.end()) {
        entry = found->second;
        status = KyStatus::kAlreadyExists;
    } else {
        KyKnobMapEntryLegacy* made = KyKnobMapMakeHeld<KyKnobMapEntryLegacy>(*this, position, index, generation);
        // Leaves before anything is stored; the loops over entries_ rely on it never holding null.
        if (made == nullptr)
            return KyStatus::kNotInThisState;
        entries_.emplace(position, made);
        entry = made;
        // Only entries made with index 0 are announced. A nonzero index makes a mirror, which is
        // registered under the given index and generation without a change report.
        if (index == 0) {
            if (KyKnobMapSets* node = Node())
                node->Changed(*made);
        }
    }
    // Released outranks kAlreadyExists and success, but the entry is still handed out.
    return IsReleased() ? KyStatus::kReleased : status;
}

int32_t KyKnobMapLegacy::GetEntry(int32_t position, KyKnobMapEntryLegacy*& entry, bool create)
{
    const KyKnobMapCall call;
    entry = nullptr;
    if (create) {
        const int32_t status = CreateEntry(position, entry);
        // Finding an existing entry is no error here: a second call for position 5 drops
        // CreateEntry's kAlreadyExists and returns Answer(). Only when no entry came back does
        // CreateEntry's status count.
        return entry != nullptr ? Answer() : status;
    }
    const auto found = entries_.find(position);
    if (found == entries_.end())
        return IsReleased() ? KyStatus::kReleased : KyStatus::kNotFound;
    entry = found->second;
    return Answer();
}

// Takes the entry out in a fixed order: read its wrapper, tell the node store, erase it from the
// map, then drop it. The entry is not used after the drop, so the wrapper has to be fetched first.
int32_t KyKnobMapLegacy::DestroyEntryPos(int32_t position, void*& wrapper)
{
    const KyKnobMapCall call;
    wrapper = nullptr;
    const auto found = entries_.find(position);
    if (found == entries_.end())
        return IsReleased() ? KyStatus::kReleased : KyStatus::kNotFound;
    KyKnobMapEntryLegacy* entry = found->second;
    wrapper = entry->GetClientWrapper();
    // The store hears of the removal while the entry still has its handle and its place in the
    // map.
    if (KyKnobMapSets* node = Node())
        node->Removed(*entry);
    entries_.erase(found);
    KyKnobMapDrop(*entry, true);
    return Answer();
}

int32_t KyKnobMapLegacy::DestroyEntryPos(int32_t position)
{
    void* wrapper = nullptr;
    return DestroyEntryPos(position, wrapper);
}

int32_t KyKnobMapLegacy::DestroyEntry(KyKnobMapEntryLegacy* entry)
{
    const KyKnobMapCall call;
    // Null counts as nothing to do, not as an error.
    if (entry == nullptr)
        return Answer();
    // Only this map's own entry: another map's entry at the same position
    // must not take this map's entry with it.
    if (!entry->BelongsTo(*this))
        return IsReleased() ? KyStatus::kReleased : KyStatus::kNotFound;
    int32_t position = 0;
    entry->GetPosition(position);
    return DestroyEntryPos(position);
}

void KyKnobMapLegacy::ForEachEntry(const std::function<void(KyKnobMapEntryLegacy&)>& visit) const
{
    const KyKnobMapCall call;
    // Runs in ascending position with the lock held. The visitor must not destroy the entry it is
    // given, since erasing it would invalidate the loop's iterator; walk the list from GetEntries
    // for that.
    for (const auto& [position, entry] : entries_)
        visit(*entry);
}

int32_t KyKnobMapLegacy::GetEntries(std::vector<KyKnobMapEntryLegacy*>& entries) const
{
    const KyKnobMapCall call;
    entries.clear();
    for (const auto& [position, entry] : entries_)
        entries.push_back(entry);
    return Answer();
}

size_t KyKnobMapLegacy::EntryCount() const
{
    const KyKnobMapCall call;
    return entries_.size();
}

void KyKnobMapLegacy::Describe(DOF_RAZEV_Types::KnobMapRecord& record) const
{
    const KyKnobMapCall call;
    record.mapKeyA = handle_.first;
    record.mapKeyB = handle_.second;
    // Without a set the two set keys are left as the caller had them.
    if (set_ != nullptr) {
        record.setKeyA = set_->GetHandle().first;
        record.setKeyB = set_->GetHandle().second;
    }
    record.formFactorId = ReadInt(kFormFactorKey);
    record.shapeType = ReadInt(kShapeTypeKey);
    record.dimension1 = ReadInt(kDimension1Key);
    record.dimension2 = ReadInt(kDimension2Key);
    record.layoutHints = ReadInt(kLayoutHintsKey);
}
