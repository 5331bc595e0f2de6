// KyKnobMapLegacy: the knob map of one form factor within a knob-map set: its
// shape, dimensions and layout hints (attributes 83 to 87 of its own store)
// and its entries by position. A counted object: its set holds one
// reference, and it holds one on each entry. Every operation holds the
// "KnobMap" lock and answers 62 once the map has been released (the work is
// done all the same); a setter with the report flag tells the node that the
// map changed while the map still belongs to a node.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "dof_comm/KnobMapRecords.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/api/KyKnobMapLock.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"

class KyKnobMapEntryLegacy;
class KyKnobMapSetLegacy;
class KyKnobMapSets;

class KyKnobMapLegacy : public KyCommonLegacy {
public:
    static constexpr int32_t kKnobMapObjectType = 6;
    static constexpr int32_t kFormFactorKey = 83;
    static constexpr int32_t kShapeTypeKey = 84;
    static constexpr int32_t kDimension1Key = 85;
    static constexpr int32_t kDimension2Key = 86;
    static constexpr int32_t kLayoutHintsKey = 87;
    static constexpr int32_t kDeleterKind = 1;

    // Registers the map in the node's handle table (index 0: a free slot;
    // otherwise a mirror at (index, generation)). Valid() is false when the
    // table refused a mirror.
    KyKnobMapLegacy(KyKnobMapSetLegacy& set, int32_t formFactorId, int32_t index, int32_t generation);
    // Lets go of the entries, hands a client wrapper to the deleter callback
    // (kind 1) and gives the handle back when the map still has one.
    ~KyKnobMapLegacy() override;

    bool Valid() const { return handle_.first != 0 || !mirror_; }
    const KyKnobMapHandle& GetHandle() const { return handle_; }
    bool IsMirror() const { return mirror_; }
    // The owning set; valid only while the map belongs to it.
    KyKnobMapSetLegacy& GetSet() const { return *set_; }
    // The node's store while the map belongs to a set of a node, else null.
    KyKnobMapSets* Node() const;
    // Gives the handles of the map and its entries back.
    void ReleaseHandles();
    // Leaves its set for good (the handles go back). Called by the set as it
    // lets go of the map.
    void Orphan();
    // Marks the map and then each of its entries released.
    void MarkReleased() override;

    // DestroyEntry: removes this map's own entry: 0; 20 for an entry of another map (or one no longer in any map),
    // which stays where it is.
    RAZEV_LEGACY_METHODS(KyKnobMapLegacy);
    int32_t SetFormFactorShapeType(int32_t type, bool report);
    int32_t SetFormFactorDimensions(uint32_t first, uint32_t second, bool report);
    int32_t SetFormFactorLayoutHints(uint32_t hints, bool report);

    // 0 with a new entry; 32 with the one at that position; 35 and null when
    // none could be made. index 0: the entry is new here and is reported to
    // the node; otherwise it mirrors a peer's entry under (index,
    // generation) and is not reported.
    int32_t CreateEntry(int32_t position, KyKnobMapEntryLegacy*& entry, int32_t index = 0, int32_t generation = 0);
    // 0 found or made (create), 20 and null when there is none.
    int32_t GetEntry(int32_t position, KyKnobMapEntryLegacy*& entry, bool create);
    // Reports the removal of the entry at the position, takes it out and
    // drops the map's reference with the released mark: 0, or 20 when there
    // is none. wrapper: the removed entry's client wrapper, else null.
    int32_t DestroyEntryPos(int32_t position);
    // The entries in position order.
    void ForEachEntry(const std::function<void(KyKnobMapEntryLegacy&)>& visit) const;
    int32_t GetEntries(std::vector<KyKnobMapEntryLegacy*>& entries) const;
    size_t EntryCount() const;

    // The map's record of a knob-map transfer.
    void Describe(DOF_RAZEV_Types::KnobMapRecord& record) const;
    // The node's change list: whether the map is on it.
    bool pending = false;

private:
    int32_t Answer() const { return IsReleased() ? KyStatus::kReleased : 0; }
    int32_t ReadInt(int32_t key) const;
    int32_t StoreInt(int32_t key, int32_t value, bool report);

    KyKnobMapSetLegacy* set_;
    KyAttributes attributes_{0};
    KyKnobMapHandle handle_;
    bool mirror_;
    std::map<int32_t, KyKnobMapEntryLegacy*> entries_;
};
