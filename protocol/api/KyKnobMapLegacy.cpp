#include "protocol/api/KyKnobMapLegacy.h"

#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/api/KyKnobMapSets.h"

KyKnobMapLegacy::KyKnobMapLegacy(KyKnobMapSetLegacy& set, int32_t formFactorId, int32_t index, int32_t generation)
    : KyCommonLegacy(kKnobMapObjectType),
      set_(set),
      handle_(set.GetNode().Handles().Register(KyKnobMapKind::kMap, this, index, generation)),
      mirror_(index != 0)
{
    BindAttributeStore(&attributes_);
    attributes_.SetAttribute2(kFormFactorKey, formFactorId, false);
}

KyKnobMapLegacy::~KyKnobMapLegacy()
{
    const KyKnobMapCall call;
    entries_.clear();
    if (Valid())
        set_.GetNode().Handles().Release(handle_, mirror_);
}

int32_t KyKnobMapLegacy::ReadInt(int32_t key) const
{
    int32_t value = 0;
    attributes_.GetAttribute(key, value);
    return value;
}

int32_t KyKnobMapLegacy::StoreInt(int32_t key, int32_t value, bool report)
{
    attributes_.SetAttribute2(key, value, false);
    if (report)
        set_.GetNode().Changed(*this);
    return 0;
}

int32_t KyKnobMapLegacy::GetFormFactorID(int32_t& id) const
{
    const KyKnobMapCall call;
    id = ReadInt(kFormFactorKey);
    return 0;
}

int32_t KyKnobMapLegacy::GetFormFactorShapeType(int32_t& type) const
{
    const KyKnobMapCall call;
    type = ReadInt(kShapeTypeKey);
    return 0;
}

int32_t KyKnobMapLegacy::SetFormFactorShapeType(int32_t type, bool report)
{
    const KyKnobMapCall call;
    return StoreInt(kShapeTypeKey, type, report);
}

int32_t KyKnobMapLegacy::GetFormFactorDimensions(uint32_t& first, uint32_t& second) const
{
    const KyKnobMapCall call;
    first = static_cast<uint32_t>(ReadInt(kDimension1Key));
    second = static_cast<uint32_t>(ReadInt(kDimension2Key));
    return 0;
}

int32_t KyKnobMapLegacy::SetFormFactorDimensions(uint32_t first, uint32_t second, bool report)
{
    const KyKnobMapCall call;
    StoreInt(kDimension1Key, static_cast<int32_t>(first), false);
    return StoreInt(kDimension2Key, static_cast<int32_t>(second), report);
}

int32_t KyKnobMapLegacy::GetFormFactorLayoutHints(uint32_t& hints) const
{
    const KyKnobMapCall call;
    hints = static_cast<uint32_t>(ReadInt(kLayoutHintsKey));
    return 0;
}

int32_t KyKnobMapLegacy::SetFormFactorLayoutHints(uint32_t hints, bool report)
{
    const KyKnobMapCall call;
    return StoreInt(kLayoutHintsKey, static_cast<int32_t>(hints), report);
}

int32_t KyKnobMapLegacy::CreateEntry(int32_t position, KyKnobMapEntryLegacy*& entry, int32_t index, int32_t generation)
{
    const KyKnobMapCall call;
    entry = nullptr;
    const auto found = entries_.find(position);
    if (found != entries_.end()) {
        entry = found->second.get();
        return kExists;
    }
    auto made = std::make_unique<KyKnobMapEntryLegacy>(*this, position, index, generation);
    if (!made->Valid())
        return kNotMade;  // the handle table refused the peer's handle
    entry = made.get();
    entries_.emplace(position, std::move(made));
    if (index == 0)
        set_.GetNode().Changed(*entry);
    return 0;
}

int32_t KyKnobMapLegacy::GetEntry(int32_t position, KyKnobMapEntryLegacy*& entry, bool create)
{
    const KyKnobMapCall call;
    entry = nullptr;
    if (create) {
        const int32_t status = CreateEntry(position, entry);
        return entry != nullptr ? 0 : status;
    }
    const auto found = entries_.find(position);
    if (found == entries_.end())
        return kNotFound;
    entry = found->second.get();
    return 0;
}

int32_t KyKnobMapLegacy::DestroyEntryPos(int32_t position)
{
    const KyKnobMapCall call;
    const auto found = entries_.find(position);
    if (found == entries_.end())
        return kNotFound;
    set_.GetNode().Removed(*found->second);
    entries_.erase(found);
    return 0;
}

int32_t KyKnobMapLegacy::DestroyEntry(KyKnobMapEntryLegacy* entry)
{
    const KyKnobMapCall call;
    if (entry != nullptr) {
        int32_t position = 0;
        entry->GetPosition(position);
        DestroyEntryPos(position);
    }
    return 0;
}

void KyKnobMapLegacy::ForEachEntry(const std::function<void(KyKnobMapEntryLegacy&)>& visit) const
{
    const KyKnobMapCall call;
    for (const auto& [position, entry] : entries_)
        visit(*entry);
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
    record.setKeyA = set_.GetHandle().first;
    record.setKeyB = set_.GetHandle().second;
    record.formFactorId = ReadInt(kFormFactorKey);
    record.shapeType = ReadInt(kShapeTypeKey);
    record.dimension1 = ReadInt(kDimension1Key);
    record.dimension2 = ReadInt(kDimension2Key);
    record.layoutHints = ReadInt(kLayoutHintsKey);
}
