/*
 * Connects a strip's knob cells to the strip and its section node. Lookups go from a cell position
 * through the context's record to a member and its value primitive, and display changes go out as
 * cell updates posted on the node. Work that edits the knob sets is queued through the strip and
 * runs later on copies of its arguments. The paging-button state is shared by the managers of this
 * class, not kept per strip. node_ may be null; calls that need it then do nothing or answer null
 * or false.
 */
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"

#include <atomic>

#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/sections/CSectionNode.h"

using namespace NKnobSetWorld;

namespace {

// The paging buttons as every strip's manager sees them; changed on the
// worker thread only.
std::atomic<bool> gPreviousHeld{false};
std::atomic<bool> gNextHeld{false};
// Set once both buttons are down together and cleared when both are up, so it outlives the release
// of the first one.
std::atomic<bool> gLatched{false};

}  // namespace

CKyKnobSetManagerQV2::CKyKnobSetManagerQV2(CSectionNode* node, CKySurfaceQV2ChanStrip* strip,
                                           std::shared_ptr<KyProcessorBrowser> processor)
    : CKyKnobSetManager(std::move(processor), *strip, strip->SectionLock(), false), node_(node), strip_(strip)
{}

CKyKnobSetManagerQV2::~CKyKnobSetManagerQV2() = default;

void CKyKnobSetManagerQV2::ResetPagingButtons()
{
    gPreviousHeld = false;
    gNextHeld = false;
    gLatched = false;
}

void CKyKnobSetManagerQV2::UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags)
{
    if (c == nullptr || node_ == nullptr)
        return;
    CRecord& record = GetRecord(*c);
    int32_t index = -1;
    int32_t memberId = -1;
    // With kMemberIndexes the position counts members, not shown cells. In configuration mode it
    // counts from the first configuration member: with firstConfigurationMember 8, position 2
    // means member 10, and the subtraction further down posts index 2 again.
    if ((flags & kMemberIndexes) != 0) {
        if (c->ConfigurationMode())
            index = record.firstConfigurationMember == -1 ? -1 : record.firstConfigurationMember + position;
        else
            index = position >= 0 && position < record.normalMembers ? position : -1;
        if (!record.IsMemberIndex(index))
            return;
        const CMember& member = record.members[static_cast<size_t>(index)];
        memberId = member.memberId;
        // A peer is shown at the index of the member it is paired with, while the update still
        // carries the peer's own id.
        if (member.isPeer) {
            index = member.pairedIndex;
            if (!record.IsMemberIndex(index))
                return;
        }
    } else if (MemberAtPosition(record, *c, position, index)) {
        memberId = record.members[static_cast<size_t>(index)].memberId;
    } else {
        // An empty cell is still posted, with member id -1 and the raw position; the configuration
        // offset must not be taken from that.
        memberId = -1;
        index = position;
    }
    if (c->ConfigurationMode() && memberId != -1)
        index -= record.firstConfigurationMember;
    node_->PostKnobCellUpdate(
        {GetStripIndex(), index, c->knobSetId, memberId, kKnobDisplayItem, 0, static_cast<int32_t>(flags)});
}

CKnobSetNode* CKyKnobSetManagerQV2::GetNodeManager()
{
    return node_ != nullptr ? node_->GetKnobSetNode() : nullptr;
}

bool CKyKnobSetManagerQV2::IsFrozen(uint32_t, uint32_t, uint32_t)
{
    return strip_->IsFrozen() || (node_ != nullptr && node_->IsNodeFrozen());
}

KySurface* CKyKnobSetManagerQV2::GetSection()
{
    return strip_;
}

void CKyKnobSetManagerQV2::GetContexts(std::vector<CStripContext*>& out)
{
    out.clear();
    if (node_ != nullptr)
        node_->GetKnobSetContexts(out);
}

int32_t CKyKnobSetManagerQV2::PositionOnPage(const CRecord&, CStripContext*, int32_t index)
{
    return index % kCellsPerPage;
}

bool CKyKnobSetManagerQV2::IsContextCurrent(CStripContext*)
{
    return node_ != nullptr && node_->IsAttentionStrip(*strip_);
}

int32_t CKyKnobSetManagerQV2::GetStripIndex()
{
    return strip_->GetStripIndex();
}

KyPrimitiveControl* CKyKnobSetManagerQV2::ValuePrimitive(CStripContext* c, int32_t position)
{
    if (c == nullptr)
        return nullptr;
    CRecord& record = GetRecord(*c);
    int32_t at = -1;
    if (!MemberAtPosition(record, *c, position, at))
        return nullptr;
    KyPrimitiveControl* value = record.members[static_cast<size_t>(at)].Primitive(kSlotValue);
    return value != nullptr && value->IsInitializedByProcessorModeler() ? value : nullptr;
}

tERR CKyKnobSetManagerQV2::GetCellValueIndex(CStripContext* c, int32_t position, int32_t& index)
{
    KyPrimitiveControl* value = ValuePrimitive(c, position);
    if (value == nullptr)
        return kNotFoundStatus;
    uint16_t current = 0;
    // index is written even when the read fails, so the caller has to look at the status first.
    const tERR status = value->GetCurrentIndex(current);
    index = current;
    return status;
}

tERR CKyKnobSetManagerQV2::SetCellValueIndex(CStripContext* c, int32_t position, int32_t index)
{
    KyPrimitiveControl* value = ValuePrimitive(c, position);
    // The request takes 16 bits; a value above 65535 would wrap to another entry if it were cast
    // unchecked.
    if (value == nullptr || index < 0 || index > UINT16_MAX)
        return kNotFoundStatus;
    return value->RequestToChangeIndex(static_cast<uint16_t>(index));
}

bool CKyKnobSetManagerQV2::AppDrivesNavigation()
{
    return strip_->IsFirstSwitchModelled();
}

void CKyKnobSetManagerQV2::PressStripNavigationSwitch(bool first, bool pressed)
{
    KyPrimitiveControl* primitive = strip_->StripSwitchPrimitive(first);
    if (primitive != nullptr && primitive->IsInitializedByProcessorModeler())
        CycleSwitchState(primitive, pressed ? kCyclePressed : 0);
}

void CKyKnobSetManagerQV2::PostGoToKnobCell(CStripContext* c, const std::string& path, bool configuration,
                                            const std::vector<uint8_t>& toggles, int32_t page, uint32_t flags)
{
    // path and toggles are captured as copies because they are the caller's references. c stays a
    // bare pointer and must still be valid when the call runs.
    strip_->PostKnobSetCall([this, c, path, configuration, toggles, page, flags] {
        GoToKnobCell(c, path, configuration, toggles, page, flags | kRunNow);
    });
}

void CKyKnobSetManagerQV2::PostUpdateArray(CEditBatch& batch)
{
    // UpdateArray works on the copy, so changes it makes to the batch do not come back to the
    // caller.
    strip_->PostKnobSetCall([this, copy = batch]() mutable { UpdateArray(copy); });
}

std::shared_ptr<KyNodeBrowser> CKyKnobSetManagerQV2::GetApplicationNode()
{
    return node_ != nullptr ? node_->GetApplicationNode() : nullptr;
}

// Press previous, then next: the second event gets kPageBothHeld, and gLatched is set after the
// flags are written, so kPageLatched first shows on the event after it. Both releases then carry
// kPageLatched, and the last one clears the latch for later presses. That tells these releases
// from those of a single button.
void CKyKnobSetManagerQV2::CombinePagingButtons(CStripContext*, uint32_t& flags)
{
    const bool pressed = (flags & kPagePressed) != 0;
    if ((flags & kPageNext) != 0)
        gNextHeld = pressed;
    else
        gPreviousHeld = pressed;
    const bool both = gPreviousHeld && gNextHeld;
    flags = both ? (flags | kPageBothHeld) : (flags & ~kPageBothHeld);
    flags = gLatched ? (flags | kPageLatched) : (flags & ~kPageLatched);
    if (both)
        gLatched = true;
    else if (!gPreviousHeld && !gNextHeld)
        gLatched = false;
}
