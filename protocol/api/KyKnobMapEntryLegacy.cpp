#include "protocol/api/KyKnobMapEntryLegacy.h"

#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/api/KyKnobMapSets.h"

namespace {

KyKnobMapSets& NodeOf(const KyKnobMapLegacy& map)
{
    return map.GetSet().GetNode();
}

}  // namespace

KyKnobMapEntryLegacy::KyKnobMapEntryLegacy(KyKnobMapLegacy& map, int32_t position, int32_t index, int32_t generation)
    : map_(map),
      handle_(NodeOf(map).Handles().Register(KyKnobMapKind::kEntry, this, index, generation)),
      mirror_(index != 0),
      position_(position)
{}

KyKnobMapEntryLegacy::~KyKnobMapEntryLegacy()
{
    const KyKnobMapCall call;
    if (Valid())
        NodeOf(map_).Handles().Release(handle_, mirror_);
}

int32_t KyKnobMapEntryLegacy::GetPosition(int32_t& position) const
{
    const KyKnobMapCall call;
    position = position_;
    return 0;
}

int32_t KyKnobMapEntryLegacy::GetColor(uint32_t& color) const
{
    const KyKnobMapCall call;
    color = color_;
    return 0;
}

int32_t KyKnobMapEntryLegacy::SetColor(uint32_t color, bool report)
{
    const KyKnobMapCall call;
    color_ = color;
    if (report)
        NodeOf(map_).Changed(*this);
    return 0;
}

int32_t KyKnobMapEntryLegacy::GetText(Text which, tString& text) const
{
    const KyKnobMapCall call;
    text = texts_.at(static_cast<size_t>(which));
    return 0;
}

int32_t KyKnobMapEntryLegacy::SetText(Text which, const tString& text, bool report)
{
    const KyKnobMapCall call;
    texts_.at(static_cast<size_t>(which)) = text;
    if (report)
        NodeOf(map_).Changed(*this);
    return 0;
}

void KyKnobMapEntryLegacy::Describe(DOF_RAZEV_Types::KnobMapEntryRecordW& record) const
{
    const KyKnobMapCall call;
    record.entryKeyA = handle_.first;
    record.entryKeyB = handle_.second;
    record.mapKeyA = map_.GetHandle().first;
    record.mapKeyB = map_.GetHandle().second;
    record.position = position_;
    record.knob = texts_[kKnob];
    record.knobTopSwitch = texts_[kKnobTopSwitch];
    record.upperSwitch = texts_[kUpperSwitch];
    record.lowerSwitch = texts_[kLowerSwitch];
    record.color = static_cast<int32_t>(color_);
}
