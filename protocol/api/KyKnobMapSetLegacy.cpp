/*
 * Keeps one set's maps and names under the knob-map lock and tells the owning store about local
 * changes. The constructor claims a handle, and the destructor gives it back after the maps are
 * gone. Guards nest, so a method can call the store or a map while it holds one, and a send that
 * the store asks for waits until the outermost guard ends.
 */
#include "protocol/api/KyKnobMapSetLegacy.h"

#include <algorithm>

#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSets.h"

KyKnobMapSetLegacy::KyKnobMapSetLegacy(KyKnobMapSets& node, const tString& firstKey, const tString& secondKey,
                                       int32_t index, int32_t generation)
    : node_(node),
      handle_(node.Handles().Register(KyKnobMapKind::kSet, this, index, generation)),
      mirror_(index != 0),
      firstKey_(firstKey),
      secondKey_(secondKey)
{}

KyKnobMapSetLegacy::~KyKnobMapSetLegacy()
{
    const KyKnobMapCall call;
    // The maps go first, while the set they refer to is still whole. Nothing is reported here, so
    // a removal has to be reported before the set is destroyed.
    maps_.clear();
    if (Valid())
        node_.Handles().Release(handle_, mirror_);
}

int32_t KyKnobMapSetLegacy::GetUserVisibleName(tString& name) const
{
    const KyKnobMapCall call;
    name = name_;
    return 0;
}

int32_t KyKnobMapSetLegacy::SetUserVisibleName(const tString& name, bool report)
{
    const KyKnobMapCall call;
    name_ = name;
    if (report)
        node_.Changed(*this);
    return 0;
}

int32_t KyKnobMapSetLegacy::CreateKnobMap(int32_t formFactorId, KyKnobMapLegacy*& map, int32_t index,
                                          int32_t generation)
{
    const KyKnobMapCall call;
    map = nullptr;
    // The unsigned cast moves negative ids out of range: -1 becomes 4294967295, misses the 0 to 6
    // branch and is refused with 10 below.
    if (static_cast<uint32_t>(formFactorId) <= kLastFixedFormFactor) {
        for (const auto& held : maps_) {
            int32_t id = 0;
            held->GetFormFactorID(id);
            if (id == formFactorId) {
                map = held.get();
                return kExists;
            }
        }
    } else if (formFactorId != kCustomFormFactor) {
        return kFormFactorRefused;
    }
    auto made = std::make_unique<KyKnobMapLegacy>(*this, formFactorId, index, generation);
    if (!made->Valid())
        return kNotMade;  // the handle table refused the peer's handle
    map = made.get();
    maps_.push_back(std::move(made));
    // A mirror stands for a peer's map, so it is not reported as a change of this node.
    if (index == 0)
        node_.Changed(*map);
    return 0;
}

int32_t KyKnobMapSetLegacy::DestroyKnobMap(KyKnobMapLegacy* map)
{
    const KyKnobMapCall call;
    // The pointer is only compared, not followed, so null gives 20.
    const auto found = std::find_if(maps_.begin(), maps_.end(), [map](const auto& held) { return held.get() == map; });
    if (found == maps_.end())
        return kNotFound;
    // Reported while the map is alive, since the store reads its handle and walks its entries.
    node_.Removed(**found);
    maps_.erase(found);
    return 0;
}

void KyKnobMapSetLegacy::ForEachKnobMap(const std::function<void(KyKnobMapLegacy&)>& visit) const
{
    const KyKnobMapCall call;
    // The visitor must not create or destroy maps of this set, as that would change the vector
    // under the loop.
    for (const auto& map : maps_)
        visit(*map);
}

size_t KyKnobMapSetLegacy::KnobMapCount() const
{
    const KyKnobMapCall call;
    return maps_.size();
}

void KyKnobMapSetLegacy::Describe(DOF_RAZEV_Types::KnobMapSetRecordW& record) const
{
    const KyKnobMapCall call;
    record.setKeyA = handle_.first;
    record.setKeyB = handle_.second;
    record.texts = {secondKey_, firstKey_, name_};
}
