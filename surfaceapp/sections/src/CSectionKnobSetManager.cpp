#include "surfaceapp/sections/CSectionKnobSetManager.h"

#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/sections/CKySurfaceBase.h"
#include "surfaceapp/sections/CSectionNode.h"

using namespace NKnobSetWorld;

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

CSectionKnobSetManager::CSectionKnobSetManager(CSectionNode* node, CKySurfaceBase& section,
                                               std::shared_ptr<KyProcessorBrowser> processor, bool global)
    : CKyKnobSetManager(std::move(processor), section, section.SectionLock(), global), node_(node), section_(section)
{}

CKnobSetNode* CSectionKnobSetManager::GetNodeManager()
{
    return node_ != nullptr ? node_->GetKnobSetNode() : nullptr;
}

bool CSectionKnobSetManager::IsFrozen(uint32_t, uint32_t, uint32_t)
{
    return section_.IsFrozen() || (node_ != nullptr && node_->IsNodeFrozen());
}

KySurface* CSectionKnobSetManager::GetSection()
{
    return &section_;
}

int32_t CSectionKnobSetManager::PositionOnPage(const CRecord&, CStripContext*, int32_t index)
{
    return index % kCellsPerPage;
}

KyPrimitiveControl* CSectionKnobSetManager::ModelledValue(CStripContext& c, int32_t position)
{
    CRecord& record = GetRecord(c);
    int32_t at = -1;
    if (!MemberAtPosition(record, c, position, at))
        return nullptr;
    KyPrimitiveControl* value = record.members[static_cast<size_t>(at)].Primitive(kSlotValue);
    return value != nullptr && value->IsInitializedByProcessorModeler() ? value : nullptr;
}

tERR CSectionKnobSetManager::GetCellValueIndex(CStripContext* c, int32_t position, int32_t& index)
{
    KyPrimitiveControl* value = c != nullptr ? ModelledValue(*c, position) : nullptr;
    if (value == nullptr)
        return kNothingFound;
    uint16_t current = 0;
    const tERR status = value->GetCurrentIndex(current);
    index = current;
    return status;
}

tERR CSectionKnobSetManager::SetCellValueIndex(CStripContext* c, int32_t position, int32_t index)
{
    if (c == nullptr || index < 0 || index > UINT16_MAX)
        return kNothingFound;
    KyPrimitiveControl* value = ModelledValue(*c, position);
    if (value == nullptr)
        return kNothingFound;
    return value->RequestToChangeIndex(static_cast<uint16_t>(index));
}

void CSectionKnobSetManager::PostGoToKnobCell(CStripContext* c, const std::string& path, bool configuration,
                                              const std::vector<uint8_t>& toggles, int32_t page, uint32_t flags)
{
    section_.PostKnobSetCall([this, c, path, configuration, toggles, page, flags] {
        GoToKnobCell(c, path, configuration, toggles, page, flags | kRunNow);
    });
}

void CSectionKnobSetManager::PostUpdateArray(CEditBatch& batch)
{
    section_.PostKnobSetCall([this, copy = batch]() mutable { UpdateArray(copy); });
}

std::shared_ptr<KyNodeBrowser> CSectionKnobSetManager::GetApplicationNode()
{
    return node_ != nullptr ? node_->GetApplicationNode() : nullptr;
}

void CSectionKnobSetManager::ReportKnobDisplay(int32_t first, CStripContext* c, int32_t position, uint32_t flags)
{
    if (c == nullptr || node_ == nullptr)
        return;
    CRecord& record = GetRecord(*c);
    int32_t index = -1;
    int32_t memberId = -1;
    if ((flags & kMemberIndexes) != 0) {
        if (c->ConfigurationMode())
            index = record.firstConfigurationMember == -1 ? -1 : record.firstConfigurationMember + position;
        else
            index = position >= 0 && position < record.normalMembers ? position : -1;
        if (!record.IsMemberIndex(index))
            return;
        const CMember& member = record.members[static_cast<size_t>(index)];
        memberId = member.memberId;
        if (member.isPeer) {
            index = member.pairedIndex;
            if (!record.IsMemberIndex(index))
                return;
        }
    } else if (MemberAtPosition(record, *c, position, index)) {
        memberId = record.members[static_cast<size_t>(index)].memberId;
    } else {
        memberId = -1;
        index = position;
    }
    if (c->ConfigurationMode() && memberId != -1)
        index -= record.firstConfigurationMember;
    node_->PostKnobCellUpdate({first, index, c->knobSetId, memberId, kKnobDisplayItem, 0, static_cast<int32_t>(flags)});
}
