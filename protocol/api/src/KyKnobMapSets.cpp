#include "protocol/api/KyKnobMapSets.h"

#include <algorithm>
#include <utility>

#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/core/KyStatus.h"

KyKnobMapSets::KyKnobMapSets(std::function<void()> sendChanges, std::function<bool()> surfaceSide)
    : sendChanges_(std::move(sendChanges)), surfaceSide_(std::move(surfaceSide))
{}

KyKnobMapSets::~KyKnobMapSets()
{
    const KyKnobMapCall call;
    KyKnobMapCall::ForgetSend(*this);
    for (KyKnobMapSetLegacy* set : changedSets_)
        set->pending = false;
    for (KyKnobMapLegacy* map : changedMaps_)
        map->pending = false;
    for (KyKnobMapEntryLegacy* entry : changedEntries_)
        entry->pending = false;
    changedSets_.clear();
    changedMaps_.clear();
    changedEntries_.clear();
    auto sets = std::move(sets_);
    sets_.clear();
    for (auto& [first, function] : sets)
        for (auto& [second, set] : function)
            KyKnobMapDrop(*set, false);
}

KyKnobMapHandle KyKnobMapSets::Register(KyClientObject* object, int32_t index, int32_t generation)
{
    uint32_t at = 0;
    uint32_t serial = 0;
    handles_.Register(object, index, static_cast<uint32_t>(generation), at, serial);
    return {static_cast<int32_t>(at), static_cast<int32_t>(serial)};
}

int32_t KyKnobMapSets::Release(const KyKnobMapHandle& handle, bool mirror)
{
    return handles_.Free(static_cast<uint32_t>(handle.first), static_cast<uint32_t>(handle.second), mirror);
}

void KyKnobMapSets::ReleaseHandle(KyKnobMapSets* node, KyKnobMapHandle& handle, bool mirror)
{
    if (handle.first != 0 && node != nullptr)
        node->Release(handle, mirror);
    handle = {};
}

int32_t KyKnobMapSets::CreateKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set,
                                        int32_t index, int32_t generation)
{
    const KyKnobMapCall call;
    set = Find(firstKey, secondKey);
    if (set != nullptr)
        return KyStatus::kAlreadyExists;
    auto& function = sets_[firstKey];
    KyKnobMapSetLegacy* made = KyKnobMapMakeHeld<KyKnobMapSetLegacy>(*this, firstKey, secondKey, index, generation);
    if (made == nullptr)
        return KyStatus::kNotInThisState;
    function[secondKey] = made;
    set = made;
    if (index == 0)
        Changed(*set);
    return 0;
}

int32_t KyKnobMapSets::GetKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set)
{
    const KyKnobMapCall call;
    set = Find(firstKey, secondKey);
    return set != nullptr ? 0 : KyStatus::kNotFound;
}

int32_t KyKnobMapSets::DestroyKnobMapSet(const tString& firstKey, const tString& secondKey)
{
    const KyKnobMapCall call;
    KyKnobMapSetLegacy* set = Find(firstKey, secondKey);
    if (set == nullptr)
        return KyStatus::kNotFound;
    Removed(*set);
    // The function entry stays, also when it becomes empty.
    sets_[firstKey].erase(secondKey);
    KyKnobMapDrop(*set, true);
    return 0;
}

KyKnobMapSetLegacy* KyKnobMapSets::Find(const tString& firstKey, const tString& secondKey) const
{
    const auto function = sets_.find(firstKey);
    if (function == sets_.end())
        return nullptr;
    const auto found = function->second.find(secondKey);
    return found != function->second.end() ? found->second : nullptr;
}

void KyKnobMapSets::DestroyAllKnobMapSets()
{
    const KyKnobMapCall call;
    // The function entries go too: what follows rebuilds from empty, and a
    // peer naming new functions in every complete transfer must not leave an
    // empty entry behind each time.
    auto dropped = std::move(sets_);
    sets_.clear();
    for (auto& [first, sets] : dropped) {
        for (auto& [second, set] : sets) {
            Removed(*set);
            KyKnobMapDrop(*set, true);
        }
    }
}

std::vector<tString> KyKnobMapSets::GetFunctionIDs() const
{
    const KyKnobMapCall call;
    std::vector<tString> ids;
    for (const auto& [first, sets] : sets_)
        ids.push_back(first);
    return ids;
}

int32_t KyKnobMapSets::GetKnobMapSets(const tString& firstKey, std::vector<KyKnobMapSetLegacy*>& sets) const
{
    const KyKnobMapCall call;
    sets.clear();
    const auto function = sets_.find(firstKey);
    if (function == sets_.end())
        return KyStatus::kNotFound;
    for (const auto& [second, set] : function->second)
        sets.push_back(set);
    return 0;
}

void KyKnobMapSets::BatchKnobMapSetRelatedChanges(bool begin)
{
    const KyKnobMapCall call;
    if (begin) {
        ++batch_;
        return;
    }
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

namespace {

// The object of class T under the handle, or null; the table holds every
// knob-map object by its KyClientObject base.
template <typename T>
T* FindIn(KyHandleTable& table, const KyKnobMapHandle& handle)
{
    if (handle.first <= 0)
        return nullptr;
    void* object = nullptr;
    if (table.Lookup(handle.first, static_cast<uint32_t>(handle.second), object) != KyHandleTable::kOk)
        return nullptr;
    return dynamic_cast<T*>(static_cast<KyClientObject*>(object));
}

}  // namespace

KyKnobMapSetLegacy* KyKnobMapSets::FindSet(const KyKnobMapHandle& handle)
{
    return FindIn<KyKnobMapSetLegacy>(handles_, handle);
}

KyKnobMapLegacy* KyKnobMapSets::FindMap(const KyKnobMapHandle& handle)
{
    return FindIn<KyKnobMapLegacy>(handles_, handle);
}

KyKnobMapEntryLegacy* KyKnobMapSets::FindEntry(const KyKnobMapHandle& handle)
{
    return FindIn<KyKnobMapEntryLegacy>(handles_, handle);
}

bool KyKnobMapSets::Tracking() const
{
    return !surfaceSide_();
}

void KyKnobMapSets::AskToSend()
{
    if (batch_ < 1)
        KyKnobMapCall::RequestSend(*this);
}

namespace {

// Puts an object on its change list once.
template <typename T>
bool Queue(T& object, std::vector<T*>& list)
{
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
    transfer.setLinks.swap(removedSets_);
    transfer.mapLinks.swap(removedMaps_);
    transfer.entryLinks.swap(removedEntries_);
}

void KyKnobMapSets::SendChanges()
{
    if (sendChanges_)
        sendChanges_();
}
