#include "protocol/api/KyKnobMapSetLegacy.h"

#include <algorithm>

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/KyStatus.h"

KyKnobMapSetLegacy::KyKnobMapSetLegacy(KyKnobMapSets& node, const tString& firstKey, const tString& secondKey,
                                       int32_t index, int32_t generation)
    : KyRefCountedObjLegacy(true),
      node_(&node),
      handle_(node.Register(this, index, generation)),
      mirror_(index != 0),
      firstKey_(firstKey),
      secondKey_(secondKey)
{}

KyKnobMapSetLegacy::~KyKnobMapSetLegacy()
{
    const KyKnobMapCall call;
    const KyApiCall log(KyApiTags::kReferenceCount, "%s this = %x",
                        "__cdecl KyKnobMapSetLegacy::~KyKnobMapSetLegacy(void)", static_cast<const void*>(this));
    std::vector<KyKnobMapLegacy*> maps;
    maps.swap(maps_);
    for (KyKnobMapLegacy* map : maps)
        KyKnobMapDrop(*map, false);
    if (clientWrapper_ != nullptr) {
        RazevManagerLegacy::CallDeleter(clientWrapper_, kDeleterKind);
        clientWrapper_ = nullptr;
    }
    ReleaseHandles();
}

void KyKnobMapSetLegacy::ReleaseHandles()
{
    for (KyKnobMapLegacy* map : maps_)
        map->ReleaseHandles();
    KyKnobMapSets::ReleaseHandle(node_, handle_, mirror_);
}

void KyKnobMapSetLegacy::Orphan()
{
    ReleaseHandles();
    node_ = nullptr;
}

void KyKnobMapSetLegacy::MarkReleased()
{
    const KyKnobMapCall call;
    KyRefCountedObjLegacy::MarkReleased();
    for (KyKnobMapLegacy* map : maps_)
        map->MarkReleased();
}

int32_t KyKnobMapSetLegacy::GetUserVisibleName(tString& name) const
{
    const KyKnobMapCall call;
    name = name_;
    return Answer();
}

int32_t KyKnobMapSetLegacy::SetUserVisibleName(const tString& name, bool report)
{
    const KyKnobMapCall call;
    name_ = name;
    if (report && node_ != nullptr)
        node_->Changed(*this);
    return Answer();
}

int32_t KyKnobMapSetLegacy::CreateKnobMap(int32_t formFactorId, KyKnobMapLegacy*& map, int32_t index,
                                          int32_t generation)
{
    const KyKnobMapCall call;
    map = nullptr;
    if (static_cast<uint32_t>(formFactorId) <= kLastFixedFormFactor) {
        for (KyKnobMapLegacy* held : maps_) {
            int32_t id = 0;
            held->GetFormFactorID(id);
            if (id == formFactorId) {
                map = held;
                return Answer(KyStatus::kAlreadyExists);
            }
        }
    } else if (formFactorId != kCustomFormFactor) {
        return Answer(KyStatus::kUnknownKind);
    }
    KyKnobMapLegacy* made = KyKnobMapMakeHeld<KyKnobMapLegacy>(*this, formFactorId, index, generation);
    if (made == nullptr)
        return KyStatus::kNotInThisState;
    maps_.push_back(made);
    map = made;
    if (index == 0 && node_ != nullptr)
        node_->Changed(*made);
    return Answer();
}

int32_t KyKnobMapSetLegacy::DestroyKnobMap(KyKnobMapLegacy* map)
{
    const KyKnobMapCall call;
    const auto found = std::find(maps_.begin(), maps_.end(), map);
    if (found == maps_.end())
        return Answer(KyStatus::kNotFound);
    if (node_ != nullptr)
        node_->Removed(*map);
    maps_.erase(found);
    KyKnobMapDrop(*map, true);
    return Answer();
}

void KyKnobMapSetLegacy::ForEachKnobMap(const std::function<void(KyKnobMapLegacy&)>& visit) const
{
    const KyKnobMapCall call;
    for (KyKnobMapLegacy* map : maps_)
        visit(*map);
}

int32_t KyKnobMapSetLegacy::GetKnobMaps(std::vector<KyKnobMapLegacy*>& maps) const
{
    const KyKnobMapCall call;
    maps = maps_;
    return Answer();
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
