// KyKnobMapSetLegacy: a knob-map set of a node, named by its first key
// (function id) and second key (set id), with a user-visible name and its
// knob maps: at most one per fixed form factor 0 to 6, any number of the
// custom form factor 1000. The node's store owns it, and it owns its maps.
// Every operation holds the "KnobMap" lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dof_comm/KnobMapRecords.h"
#include "platform/TString.h"
#include "protocol/api/KyKnobMapRegistry.h"

class KyKnobMapLegacy;
class KyKnobMapSets;

class KyKnobMapSetLegacy {
public:
    static constexpr int32_t kLastFixedFormFactor = 6;
    static constexpr int32_t kCustomFormFactor = 1000;
    static constexpr int32_t kFormFactorRefused = 10;
    static constexpr int32_t kNotFound = 20;
    static constexpr int32_t kExists = 32;
    static constexpr int32_t kNotMade = 35;

    // Registers the set in the node's handle table (index 0: a free slot;
    // otherwise a mirror at (index, generation)). Valid() is false when the
    // table refused it.
    KyKnobMapSetLegacy(KyKnobMapSets& node, const tString& firstKey, const tString& secondKey, int32_t index,
                       int32_t generation);
    // Destroys the maps and gives the handle back.
    ~KyKnobMapSetLegacy();
    KyKnobMapSetLegacy(const KyKnobMapSetLegacy&) = delete;
    KyKnobMapSetLegacy& operator=(const KyKnobMapSetLegacy&) = delete;

    bool Valid() const { return handle_.first != 0; }
    const KyKnobMapHandle& GetHandle() const { return handle_; }
    bool IsMirror() const { return mirror_; }
    KyKnobMapSets& GetNode() const { return node_; }
    const tString& GetFirstKey() const { return firstKey_; }
    const tString& GetSecondKey() const { return secondKey_; }

    int32_t GetUserVisibleName(tString& name) const;
    int32_t SetUserVisibleName(const tString& name, bool report);

    // 0 with a new map; 32 with the set's map of that fixed form factor; 10
    // and null for a form factor other than 0 to 6 and 1000; 35 and null
    // when no map could be made. index 0: the map is new here and is
    // reported to the node; otherwise it mirrors a peer's map under (index,
    // generation) and is not reported.
    int32_t CreateKnobMap(int32_t formFactorId, KyKnobMapLegacy*& map, int32_t index = 0, int32_t generation = 0);
    // Removes and destroys the map: 0, or 20 when it is not in this set.
    int32_t DestroyKnobMap(KyKnobMapLegacy* map);
    // The maps in order of creation.
    void ForEachKnobMap(const std::function<void(KyKnobMapLegacy&)>& visit) const;
    size_t KnobMapCount() const;

    // The set's record of a knob-map transfer.
    void Describe(DOF_RAZEV_Types::KnobMapSetRecordW& record) const;
    // The node's change list: whether the set is on it.
    bool pending = false;

private:
    KyKnobMapSets& node_;
    KyKnobMapHandle handle_;
    bool mirror_;
    tString firstKey_;
    tString secondKey_;
    tString name_;
    std::vector<std::unique_ptr<KyKnobMapLegacy>> maps_;
};
