/*
 * Holds one position of a knob map: a color, a few texts and the handle under which the node store
 * knows the entry. The store is found by going up through the map to its set, so an entry cut off
 * from either still answers but no longer reports. Public calls hold the knob-map guard, and sends
 * requested meanwhile wait until the outermost guard has let the lock go.
 */
#include "protocol/api/KyKnobMapEntryLegacy.h"

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/RazevManagerLegacy.h"

// A nonzero index marks the entry as a mirror. map_ must be set before the body runs, because
// Node() goes through it.
KyKnobMapEntryLegacy::KyKnobMapEntryLegacy(KyKnobMapLegacy& map, int32_t position, int32_t index, int32_t generation)
    : KyRefCountedObjLegacy(true), map_(&map), mirror_(index != 0), position_(position)
{
    if (KyKnobMapSets* node = Node())
        handle_ = node->Register(this, index, generation);
}

KyKnobMapEntryLegacy::~KyKnobMapEntryLegacy()
{
    // Declared first so that it is destroyed last: the lock covers the wrapper's deletion and the
    // handle's release.
    const KyKnobMapCall call;
    const KyApiCall log(KyApiTags::kReferenceCount, "%s this = %x",
                        "__cdecl KyKnobMapEntryLegacy::~KyKnobMapEntryLegacy(void)", static_cast<const void*>(this));
    if (clientWrapper_ != nullptr) {
        RazevManagerLegacy::CallDeleter(clientWrapper_, kDeleterKind);
        clientWrapper_ = nullptr;
    }
    ReleaseHandles();
}

KyKnobMapSets* KyKnobMapEntryLegacy::Node() const
{
    return map_ != nullptr ? map_->Node() : nullptr;
}

void KyKnobMapEntryLegacy::ReleaseHandles()
{
    KyKnobMapSets::ReleaseHandle(Node(), handle_, mirror_);
}

void KyKnobMapEntryLegacy::Orphan()
{
    // Must precede clearing map_: afterwards Node() is null and the store that issued the handle
    // can no longer be reached.
    ReleaseHandles();
    map_ = nullptr;
}

void KyKnobMapEntryLegacy::Report()
{
    if (KyKnobMapSets* node = Node())
        node->Changed(*this);
}

int32_t KyKnobMapEntryLegacy::GetPosition(int32_t& position) const
{
    const KyKnobMapCall call;
    position = position_;
    return Answer();
}

int32_t KyKnobMapEntryLegacy::GetColor(uint32_t& color) const
{
    const KyKnobMapCall call;
    color = color_;
    return Answer();
}

int32_t KyKnobMapEntryLegacy::SetColor(uint32_t color, bool report)
{
    const KyKnobMapCall call;
    color_ = color;
    if (report)
        Report();
    return Answer();
}

int32_t KyKnobMapEntryLegacy::GetText(Text which, tString& text) const
{
    const KyKnobMapCall call;
    // at() throws std::out_of_range for an unknown value; a negative one becomes a huge size_t and
    // is refused too.
    text = texts_.at(static_cast<size_t>(which));
    return Answer();
}

int32_t KyKnobMapEntryLegacy::SetText(Text which, const tString& text, bool report)
{
    const KyKnobMapCall call;
    texts_.at(static_cast<size_t>(which)) = text;
    if (report)
        Report();
    return Answer();
}

void KyKnobMapEntryLegacy::Describe(DOF_RAZEV_Types::KnobMapEntryRecordW& record) const
{
    const KyKnobMapCall call;
    record.entryKeyA = handle_.first;
    record.entryKeyB = handle_.second;
    // For an orphaned entry the map keys keep whatever the caller's record held.
    if (map_ != nullptr) {
        record.mapKeyA = map_->GetHandle().first;
        record.mapKeyB = map_->GetHandle().second;
    }
    record.position = position_;
    record.knob = texts_[kKnob];
    record.knobTopSwitch = texts_[kKnobTopSwitch];
    record.upperSwitch = texts_[kUpperSwitch];
    record.lowerSwitch = texts_[kLowerSwitch];
    // Keeps the bits, not the number: 0xFF000000 is recorded as -16777216.
    record.color = static_cast<int32_t>(color_);
}
