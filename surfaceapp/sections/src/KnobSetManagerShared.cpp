#include "surfaceapp/sections/KnobSetManagerShared.h"

#include "client/KyPrimitiveControl.h"

using namespace NKnobSetWorld;

namespace {

// The value primitive of the knob cell at a position of `c`, when the
// application initialised it.
KyPrimitiveControl* ModelledValue(CKyKnobSetManager& manager, CStripContext& c, int32_t position)
{
    CKyKnobSetManager::CRecord& record = manager.GetRecord(c);
    int32_t at = -1;
    if (!manager.MemberAtPosition(record, c, position, at))
        return nullptr;
    KyPrimitiveControl* value = record.members[static_cast<size_t>(at)].Primitive(kSlotValue);
    return value != nullptr && value->IsInitializedByProcessorModeler() ? value : nullptr;
}

}  // namespace

void CPagingButtons::Combine(uint32_t& flags)
{
    const bool pressed = (flags & CKyKnobSetManager::kPagePressed) != 0;
    if ((flags & CKyKnobSetManager::kPageNext) != 0)
        nextHeld_ = pressed;
    else
        previousHeld_ = pressed;
    const bool both = previousHeld_ && nextHeld_;
    flags = both ? (flags | CKyKnobSetManager::kPageBothHeld) : (flags & ~CKyKnobSetManager::kPageBothHeld);
    flags = latched_ ? (flags | CKyKnobSetManager::kPageLatched) : (flags & ~CKyKnobSetManager::kPageLatched);
    if (both)
        latched_ = true;
    else if (!previousHeld_ && !nextHeld_)
        latched_ = false;
}

void CPagingButtons::Reset()
{
    previousHeld_ = false;
    nextHeld_ = false;
    latched_ = false;
}

bool KnobDisplayMember(CKyKnobSetManager& manager, CStripContext& c, int32_t position, uint32_t flags, int32_t& index,
                       int32_t& memberId)
{
    CKyKnobSetManager::CRecord& record = manager.GetRecord(c);
    index = -1;
    memberId = -1;
    if ((flags & CKyKnobSetManager::kMemberIndexes) != 0) {
        if (c.ConfigurationMode())
            index = record.firstConfigurationMember == -1 ? -1 : record.firstConfigurationMember + position;
        else
            index = position >= 0 && position < record.normalMembers ? position : -1;
        if (!record.IsMemberIndex(index))
            return false;
        const CKyKnobSetManager::CMember& member = record.members[static_cast<size_t>(index)];
        memberId = member.memberId;
        if (member.isPeer) {
            index = member.pairedIndex;
            if (!record.IsMemberIndex(index))
                return false;
        }
    } else if (manager.MemberAtPosition(record, c, position, index)) {
        memberId = record.members[static_cast<size_t>(index)].memberId;
    } else {
        memberId = -1;
        index = position;
    }
    if (c.ConfigurationMode() && memberId != -1)
        index -= record.firstConfigurationMember;
    return true;
}

tERR GetKnobCellValueIndex(CKyKnobSetManager& manager, CStripContext* c, int32_t position, int32_t& index)
{
    KyPrimitiveControl* value = c != nullptr ? ModelledValue(manager, *c, position) : nullptr;
    if (value == nullptr)
        return CKyKnobSetManager::kNotFoundStatus;
    uint16_t current = 0;
    const tERR status = value->GetCurrentIndex(current);
    index = current;
    return status;
}

tERR SetKnobCellValueIndex(CKyKnobSetManager& manager, CStripContext* c, int32_t position, int32_t index)
{
    if (c == nullptr || index < 0 || index > UINT16_MAX)
        return CKyKnobSetManager::kNotFoundStatus;
    KyPrimitiveControl* value = ModelledValue(manager, *c, position);
    if (value == nullptr)
        return CKyKnobSetManager::kNotFoundStatus;
    return value->RequestToChangeIndex(static_cast<uint16_t>(index));
}
