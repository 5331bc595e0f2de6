// KyKnobMapSetLegacy: a knob-map set of a node, named by its first key
// (function id) and second key (set id), with a user-visible name and its
// knob maps: at most one per fixed form factor 0 to 6, any number of the
// custom form factor 1000. A counted object: the node's registry holds one
// reference, and it holds one on each map. Every operation holds the
// "KnobMap" lock and answers 62 once the set has been released (the work is
// done all the same).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "dof_comm/KnobMapRecords.h"
#include "platform/TString.h"
#include "protocol/api/KyKnobMapLock.h"
#include "protocol/api/KyRefCountedObjLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyStatus.h"

class KyKnobMapLegacy;
class KyKnobMapSets;

class KyKnobMapSetLegacy : public KyRefCountedObjLegacy {
public:
    static constexpr int32_t kLastFixedFormFactor = 6;
    static constexpr int32_t kCustomFormFactor = 1000;
    static constexpr int32_t kDeleterKind = 0;

    // Registers the set in the node's handle table (index 0: a free slot;
    // otherwise a mirror at (index, generation)). Valid() is false when the
    // table refused a mirror.
    KyKnobMapSetLegacy(KyKnobMapSets& node, const tString& firstKey, const tString& secondKey, int32_t index,
                       int32_t generation);
    // Lets go of the maps, hands a client wrapper to the deleter callback
    // (kind 0) and gives the handle back when the set still has one.
    ~KyKnobMapSetLegacy() override;

    bool Valid() const { return handle_.first != 0 || !mirror_; }
    const KyKnobMapHandle& GetHandle() const { return handle_; }
    bool IsMirror() const { return mirror_; }
    // The node's store while the set belongs to it, else null.
    KyKnobMapSets* Node() const { return node_; }
    const tString& GetFirstKey() const { return firstKey_; }
    const tString& GetSecondKey() const { return secondKey_; }
    // Gives the handles of the set, its maps and their entries back.
    void ReleaseHandles();
    // Leaves its node for good (the handles go back). Called by the node's
    // registry as it lets go of the set.
    void Orphan();
    // Marks the set and then each of its maps released.
    void MarkReleased() override;

    void SetClientWrapper(void* wrapper) { clientWrapper_ = wrapper; }
    void* GetClientWrapper() const { return clientWrapper_; }

    // DestroyKnobMap: reports the map's removal, takes it out and drops the set's reference with the released mark: 0,
    // or 20 when it is not in this set.
    RAZEV_LEGACY_METHODS(KyKnobMapSetLegacy);
    int32_t SetUserVisibleName(const tString& name, bool report);

    // 0 with a new map; 32 with the set's map of that fixed form factor; 10
    // and null for a form factor other than 0 to 6 and 1000; 35 and null
    // when no map could be made. index 0: the map is new here and is
    // reported to the node; otherwise it mirrors a peer's map under (index,
    // generation) and is not reported.
    int32_t CreateKnobMap(int32_t formFactorId, KyKnobMapLegacy*& map, int32_t index = 0, int32_t generation = 0);
    // The maps in order of creation.
    void ForEachKnobMap(const std::function<void(KyKnobMapLegacy&)>& visit) const;
    int32_t GetKnobMaps(std::vector<KyKnobMapLegacy*>& maps) const;
    size_t KnobMapCount() const;

    // The set's record of a knob-map transfer.
    void Describe(DOF_RAZEV_Types::KnobMapSetRecordW& record) const;
    // The node's change list: whether the set is on it.
    bool pending = false;

private:
    int32_t Answer() const { return IsReleased() ? KyStatus::kReleased : 0; }
    int32_t Answer(int32_t status) const { return IsReleased() ? KyStatus::kReleased : status; }

    KyKnobMapSets* node_;
    KyKnobMapHandle handle_;
    bool mirror_;
    tString firstKey_;
    tString secondKey_;
    tString name_;
    std::vector<KyKnobMapLegacy*> maps_;
    // Set by a client thread (a factory) while library threads may read it.
    std::atomic<void*> clientWrapper_{nullptr};
};
