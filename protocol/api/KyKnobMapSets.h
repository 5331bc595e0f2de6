// KyKnobMapSets: the knob-map sets of one client node object, by first key
// (function id) and second key (set id), with the node's handle table for
// every set, map and entry, the tracking of what changed and what was removed
// since the last transfer, the batching of changes, and the packing of the
// node's knob-map transfer: mode 0 everything, mode 1 the changes. A
// surface-side node tracks nothing. All of it runs under the "KnobMap" lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "dof_comm/KnobMapRecords.h"
#include "platform/TString.h"
#include "protocol/api/KyKnobMapRegistry.h"

class KyKnobMapEntryLegacy;
class KyKnobMapLegacy;
class KyKnobMapSetLegacy;

class KyKnobMapSets {
public:
    static constexpr int32_t kNotFound = 20;
    static constexpr int32_t kExists = 32;
    static constexpr int32_t kNotMade = 35;

    // sendChanges asks the node to send the changes to its surface nodes
    // (called with no knob-map lock held); surfaceSide says whether the node
    // is a surface node, which keeps no changes.
    KyKnobMapSets(std::function<void()> sendChanges, std::function<bool()> surfaceSide);
    // Destroys every set, reporting nothing.
    ~KyKnobMapSets();
    KyKnobMapSets(const KyKnobMapSets&) = delete;
    KyKnobMapSets& operator=(const KyKnobMapSets&) = delete;

    KyKnobMapRegistry& Handles() { return handles_; }

    // 0 with a new set; 32 with the set of those keys; 35 and null when no
    // set could be made. index 0: the set is new here and is reported as
    // changed; otherwise it mirrors a peer's set under (index, generation).
    int32_t CreateKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set,
                             int32_t index = 0, int32_t generation = 0);
    // 0 with the set, or 20 and null.
    int32_t GetKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set);
    // Reports the set removed and destroys it: 0, or 20.
    int32_t DestroyKnobMapSet(const tString& firstKey, const tString& secondKey);
    void DestroyAllKnobMapSets();
    // Non-zero begins a batch, 0 ends one; the end of the outermost batch
    // sends the changes.
    void BatchKnobMapSetRelatedChanges(bool begin);
    // The sets in key order.
    void ForEachSet(const std::function<void(KyKnobMapSetLegacy&)>& visit) const;

    // The objects under the handles a peer gave them, or null.
    KyKnobMapSetLegacy* FindSet(const KyKnobMapHandle& handle) const;
    KyKnobMapLegacy* FindMap(const KyKnobMapHandle& handle) const;
    KyKnobMapEntryLegacy* FindEntry(const KyKnobMapHandle& handle) const;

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
    KyKnobMapRegistry handles_;
    int32_t batch_ = 0;
    std::vector<KyKnobMapSetLegacy*> changedSets_;
    std::vector<KyKnobMapLegacy*> changedMaps_;
    std::vector<KyKnobMapEntryLegacy*> changedEntries_;
    std::vector<DOF_RAZEV_Types::IdPair> removedSets_;
    std::vector<DOF_RAZEV_Types::IdPair> removedMaps_;
    std::vector<DOF_RAZEV_Types::IdPair> removedEntries_;
    // Last, so the sets go before the table that holds their handles.
    std::map<tString, std::map<tString, std::unique_ptr<KyKnobMapSetLegacy>>> sets_;
};
