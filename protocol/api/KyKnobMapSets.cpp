/*
 * Stores a node's sets by two keys and turns edits into transfers. An edit reaches Changed or
 * Removed, which queue the object or its handle and ask for a send; the request goes out when the
 * thread's outermost guard ends, and SendChanges then calls the node's callback. Pack in mode 1
 * empties the queues into a transfer. The change lists hold raw pointers, so an object has to
 * leave them before it is destroyed. A surface-side node queues nothing, and an open batch holds
 * requests back until it ends.
 */
#include "protocol/api/KyKnobMapSets.h"

#include <algorithm>
#include <utility>

#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"

KyKnobMapSets::KyKnobMapSets(std::function<void()> sendChanges, std::function<bool()> surfaceSide)
    : sendChanges_(std::move(sendChanges)), surfaceSide_(std::move(surfaceSide))
{}

KyKnobMapSets::~KyKnobMapSets()
{
    const KyKnobMapCall call;
    // No send may be left waiting for a store that is gone, and the lists of raw pointers are
    // emptied before the sets they lead to are destroyed.
    KyKnobMapCall::ForgetSend(*this);
    changedSets_.clear();
    changedMaps_.clear();
    changedEntries_.clear();
    sets_.clear();
}

int32_t KyKnobMapSets::CreateKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set,
                                        int32_t index, int32_t generation)
{
    const KyKnobMapCall call;
    set = Find(firstKey, secondKey);
    if (set != nullptr)
        return kExists;
    auto made = std::make_unique<KyKnobMapSetLegacy>(*this, firstKey, secondKey, index, generation);
    if (!made->Valid())
        return kNotMade;  // the handle table refused the peer's handle
    set = made.get();
    sets_[firstKey][secondKey] = std::move(made);
    if (index == 0)
        Changed(*set);
    return 0;
}

int32_t KyKnobMapSets::GetKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set)
{
    const KyKnobMapCall call;
    set = Find(firstKey, secondKey);
    return set != nullptr ? 0 : kNotFound;
}

int32_t KyKnobMapSets::DestroyKnobMapSet(const tString& firstKey, const tString& secondKey)
{
    const KyKnobMapCall call;
    KyKnobMapSetLegacy* set = Find(firstKey, secondKey);
    if (set == nullptr)
        return kNotFound;
    // Has to come before the erase: it reads the set's handle and takes the set, its maps and
    // their entries off the change lists.
    Removed(*set);
    // The function entry stays, also when it becomes empty.
    sets_[firstKey].erase(secondKey);
    return 0;
}

KyKnobMapSetLegacy* KyKnobMapSets::Find(const tString& firstKey, const tString& secondKey) const
{
    const auto function = sets_.find(firstKey);
    if (function == sets_.end())
        return nullptr;
    const auto found = function->second.find(secondKey);
    return found != function->second.end() ? found->second.get() : nullptr;
}

void KyKnobMapSets::DestroyAllKnobMapSets()
{
    const KyKnobMapCall call;
    for (auto& [first, sets] : sets_) {
        for (auto& [second, set] : sets)
            Removed(*set);
        sets.clear();
    }
}

void KyKnobMapSets::BatchKnobMapSetRelatedChanges(bool begin)
{
    const KyKnobMapCall call;
    if (begin) {
        ++batch_;
        return;
    }
    // After two begins the count is 2: the first end takes it to 1 and asks for nothing, the
    // second finds 1 and requests the send, even when nothing was queued.
    if (batch_-- == 1)
        KyKnobMapCall::RequestSend(*this);
}

void KyKnobMapSets::ForEachSet(const std::function<void(KyKnobMapSetLegacy&)>& visit) const
{
    const KyKnobMapCall call;
    for (const auto& [first, sets] : sets_)
        for (const auto& [second, set] : sets)
            visit(*set);
}

KyKnobMapSetLegacy* KyKnobMapSets::FindSet(const KyKnobMapHandle& handle) const
{
    // No guard is taken here, so the caller has to hold the knob-map lock for as long as it uses
    // the pointer. The kind passed has to match the cast, because the table keeps plain void
    // pointers.
    return static_cast<KyKnobMapSetLegacy*>(handles_.Find(KyKnobMapKind::kSet, handle));
}

KyKnobMapLegacy* KyKnobMapSets::FindMap(const KyKnobMapHandle& handle) const
{
    return static_cast<KyKnobMapLegacy*>(handles_.Find(KyKnobMapKind::kMap, handle));
}

KyKnobMapEntryLegacy* KyKnobMapSets::FindEntry(const KyKnobMapHandle& handle) const
{
    return static_cast<KyKnobMapEntryLegacy*>(handles_.Find(KyKnobMapKind::kEntry, handle));
}

bool KyKnobMapSets::Tracking() const
{
    return !surfaceSide_();
}

void KyKnobMapSets::AskToSend()
{
    // Within a batch the objects stay queued, and the end of the batch makes the request.
    if (batch_ < 1)
        KyKnobMapCall::RequestSend(*this);
}

namespace {

// Puts an object on its change list once.
template <typename T>
bool Queue(T& object, std::vector<T*>& list)
{
    // The flag stands for list membership, so no search is needed, and a second change before the
    // next packing asks for no further send.
    if (object.pending)
        return false;
    object.pending = true;
    list.push_back(&object);
    return true;
}

template <typename T>
void Dequeue(T& object, std::vector<T*>& list)
{
    if (!object.pending)
        return;
    object.pending = false;
    std::erase(list, &object);
}

}  // namespace

void KyKnobMapSets::Changed(KyKnobMapSetLegacy& set)
{
    // Tracking is tested first, so a surface-side node does not set the pending flag.
    if (Tracking() && Queue(set, changedSets_))
        AskToSend();
}

void KyKnobMapSets::Changed(KyKnobMapLegacy& map)
{
    if (Tracking() && Queue(map, changedMaps_))
        AskToSend();
}

void KyKnobMapSets::Changed(KyKnobMapEntryLegacy& entry)
{
    if (Tracking() && Queue(entry, changedEntries_))
        AskToSend();
}

void KyKnobMapSets::Unlink(KyKnobMapEntryLegacy& entry)
{
    Dequeue(entry, changedEntries_);
}

void KyKnobMapSets::Unlink(KyKnobMapLegacy& map)
{
    Dequeue(map, changedMaps_);
    map.ForEachEntry([this](KyKnobMapEntryLegacy& entry) { Unlink(entry); });
}

void KyKnobMapSets::Unlink(KyKnobMapSetLegacy& set)
{
    Dequeue(set, changedSets_);
    set.ForEachKnobMap([this](KyKnobMapLegacy& map) { Unlink(map); });
}

template <typename T>
void KyKnobMapSets::NoteRemoved(T& object, std::vector<DOF_RAZEV_Types::IdPair>& removed)
{
    // What goes with the object never stays on a change list.
    Unlink(object);
    if (!Tracking())
        return;
    // Only the object's own handle is noted: removing a set with three maps adds one handle to
    // removedSets_ and none to removedMaps_. An object created and removed between two packings
    // still leaves its handle here.
    removed.push_back(object.GetHandle());
    AskToSend();
}

void KyKnobMapSets::Removed(KyKnobMapSetLegacy& set)
{
    NoteRemoved(set, removedSets_);
}

void KyKnobMapSets::Removed(KyKnobMapLegacy& map)
{
    NoteRemoved(map, removedMaps_);
}

void KyKnobMapSets::Removed(KyKnobMapEntryLegacy& entry)
{
    NoteRemoved(entry, removedEntries_);
}

namespace {

// The records of the objects on a change list, which the list lets go.
template <typename T, typename R>
void DescribeChanged(std::vector<T*>& changed, std::vector<R>& records)
{
    for (T* object : changed) {
        object->Describe(records.emplace_back());
        // Cleared so that a later change can queue the object again.
        object->pending = false;
    }
    changed.clear();
}

}  // namespace

void KyKnobMapSets::Pack(int32_t mode, DOF_RAZEV_Types::KnobMapSetTransfer& transfer)
{
    const KyKnobMapCall call;
    transfer = {};
    transfer.mode = mode;
    // Mode 0 leaves the change lists and removals as they are, so the next mode-1 packing still
    // carries them.
    if (mode == 0) {
        for (const auto& [first, sets] : sets_) {
            for (const auto& [second, set] : sets) {
                set->Describe(transfer.sets.emplace_back());
                set->ForEachKnobMap([&transfer](KyKnobMapLegacy& map) {
                    map.Describe(transfer.maps.emplace_back());
                    map.ForEachEntry(
                        [&transfer](KyKnobMapEntryLegacy& entry) { entry.Describe(transfer.entries.emplace_back()); });
                });
            }
        }
        return;
    }
    DescribeChanged(changedSets_, transfer.sets);
    DescribeChanged(changedMaps_, transfer.maps);
    DescribeChanged(changedEntries_, transfer.entries);
    // The transfer was reset above, so each swap also leaves the store's removal list empty.
    transfer.setLinks.swap(removedSets_);
    transfer.mapLinks.swap(removedMaps_);
    transfer.entryLinks.swap(removedEntries_);
}

void KyKnobMapSets::SendChanges()
{
    if (sendChanges_)
        sendChanges_();
}
