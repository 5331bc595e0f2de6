// KyKnobMapSets: the knob-map sets of one client node object, by first key
// (function id) and second key (set id), holding one reference on each, with
// the node's handle table (KyHandleTable, generations from 1) for every set,
// map and entry, the tracking of what changed and what was removed
// since the last transfer, the batching of changes, and the packing of the
// node's knob-map transfer: mode 0 everything, mode 1 the changes. A
// surface-side node tracks nothing. All of it runs under the "KnobMap" lock.
// Also the making and letting go of a set, map or entry by its holder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "dof_comm/KnobMapRecords.h"
#include "framework/KyHandleTable.h"
#include "platform/TString.h"
#include "protocol/api/KyKnobMapLock.h"

class KyKnobMapEntryLegacy;
class KyKnobMapLegacy;
class KyKnobMapSetLegacy;
class KyClientObject;

class KyKnobMapSets {
public:
    // sendChanges asks the node to send the changes to its surface nodes
    // (called with no knob-map lock held); surfaceSide says whether the node
    // is a surface node, which keeps no changes.
    KyKnobMapSets(std::function<void()> sendChanges, std::function<bool()> surfaceSide);
    // Lets go of every set (without the released mark), reporting nothing.
    ~KyKnobMapSets();
    KyKnobMapSets(const KyKnobMapSets&) = delete;
    KyKnobMapSets& operator=(const KyKnobMapSets&) = delete;

    KyHandleTable& Handles() { return handles_; }
    // The knob-map object's slot: index 0 a free one, else a mirror's slot
    // at (index, generation); (0, 0) when the table refuses it (the slot is
    // taken, or the index is negative or beyond the table's bound).
    KyKnobMapHandle Register(KyClientObject* object, int32_t index, int32_t generation);
    // Gives a slot back (a mirror's slot keeps generation 1 and is not
    // handed out again); the table's status (0, 9, 25).
    int32_t Release(const KyKnobMapHandle& handle, bool mirror);
    // An object's slot given back to node, when it has one and the object
    // still belongs to a node; the handle is none afterwards either way.
    static void ReleaseHandle(KyKnobMapSets* node, KyKnobMapHandle& handle, bool mirror);

    // 0 with a new set; 32 with the set of those keys; 35 and null when no
    // set could be made. index 0: the set is new here and is reported as
    // changed; otherwise it mirrors a peer's set under (index, generation).
    int32_t CreateKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set,
                             int32_t index = 0, int32_t generation = 0);
    // 0 with the set, or 20 and null.
    int32_t GetKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set);
    // Reports the set removed and drops the registry's reference with the
    // released mark: 0, or 20. The function entry stays.
    int32_t DestroyKnobMapSet(const tString& firstKey, const tString& secondKey);
    // Every set as DestroyKnobMapSet does, and every function entry with them.
    void DestroyAllKnobMapSets();
    // The function ids in key order.
    std::vector<tString> GetFunctionIDs() const;
    // The sets of a function id in key order: 0, or 20 for an unknown id.
    int32_t GetKnobMapSets(const tString& firstKey, std::vector<KyKnobMapSetLegacy*>& sets) const;
    // Non-zero begins a batch, 0 ends one; the end of the outermost batch
    // sends the changes.
    void BatchKnobMapSetRelatedChanges(bool begin);
    // The sets in key order.
    void ForEachSet(const std::function<void(KyKnobMapSetLegacy&)>& visit) const;

    // The objects under the handles a peer gave them, or null.
    KyKnobMapSetLegacy* FindSet(const KyKnobMapHandle& handle);
    KyKnobMapLegacy* FindMap(const KyKnobMapHandle& handle);
    KyKnobMapEntryLegacy* FindEntry(const KyKnobMapHandle& handle);

    // Change reports of the knob-map objects.
    void Changed(KyKnobMapSetLegacy& set);
    void Changed(KyKnobMapLegacy& map);
    void Changed(KyKnobMapEntryLegacy& entry);
    // Removal reports, made before the object goes: the object's handle is
    // noted as removed, and it and everything under it leave the change
    // lists.
    void Removed(KyKnobMapSetLegacy& set);
    void Removed(KyKnobMapLegacy& map);
    void Removed(KyKnobMapEntryLegacy& entry);

    // The node's knob-map transfer: mode 0 every set, map and entry (no
    // removals); mode 1 the changed objects and the removals since the last
    // mode-1 packing, which empties both.
    void Pack(int32_t mode, DOF_RAZEV_Types::KnobMapSetTransfer& transfer);
    // Asks the node to send the changes; called with no knob-map lock held.
    void SendChanges();

private:
    // The set of the two keys, or null; under the knob-map lock.
    KyKnobMapSetLegacy* Find(const tString& firstKey, const tString& secondKey) const;
    bool Tracking() const;
    void AskToSend();
    void Unlink(KyKnobMapSetLegacy& set);
    void Unlink(KyKnobMapLegacy& map);
    void Unlink(KyKnobMapEntryLegacy& entry);
    template <typename T>
    void NoteRemoved(T& object, std::vector<DOF_RAZEV_Types::IdPair>& removed);

    std::function<void()> sendChanges_;
    std::function<bool()> surfaceSide_;
    int32_t batch_ = 0;
    std::vector<KyKnobMapSetLegacy*> changedSets_;
    std::vector<KyKnobMapLegacy*> changedMaps_;
    std::vector<KyKnobMapEntryLegacy*> changedEntries_;
    std::vector<DOF_RAZEV_Types::IdPair> removedSets_;
    std::vector<DOF_RAZEV_Types::IdPair> removedMaps_;
    std::vector<DOF_RAZEV_Types::IdPair> removedEntries_;
    KyHandleTable handles_{32, 1};
    std::map<tString, std::map<tString, KyKnobMapSetLegacy*>> sets_;
};

// A new set, map or entry with the one reference its holder keeps; null when
// memory runs out or the node's handle table refused a mirror's handle.
template <typename T, typename... Args>
T* KyKnobMapMakeHeld(Args&&... args)
{
    T* made = nullptr;
    try {
        made = new T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!made->Valid()) {
        delete made;  // the handle table refused the peer's handle
        return nullptr;
    }
    made->retain();
    return made;
}

// Lets go of a set, map or entry: it leaves its holder for good and loses
// the holder's reference.
template <typename T>
void KyKnobMapDrop(T& object, bool markReleased)
{
    object.Orphan();
    object.release(markReleased);
}
