#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"

#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/sections/CSectionNode.h"
#include "surfaceapp/sections/KnobSetManagerShared.h"

using namespace NKnobSetWorld;

namespace {

// The paging buttons as every strip's manager sees them; changed on the
// worker thread only.
CPagingButtons gPagingButtons;

}  // namespace

CKyKnobSetManagerQV2::CKyKnobSetManagerQV2(CSectionNode* node, CKySurfaceQV2ChanStrip* strip,
                                           std::shared_ptr<KyProcessorBrowser> processor)
    : CKyKnobSetManager(std::move(processor), *strip, strip->SectionLock(), false), node_(node), strip_(strip)
{}

CKyKnobSetManagerQV2::~CKyKnobSetManagerQV2() = default;

void CKyKnobSetManagerQV2::ResetPagingButtons()
{
    gPagingButtons.Reset();
}

void CKyKnobSetManagerQV2::UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags)
{
    int32_t index = -1;
    int32_t memberId = -1;
    if (c == nullptr || node_ == nullptr || !KnobDisplayMember(*this, *c, position, flags, index, memberId))
        return;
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

tERR CKyKnobSetManagerQV2::GetCellValueIndex(CStripContext* c, int32_t position, int32_t& index)
{
    return GetKnobCellValueIndex(*this, c, position, index);
}

tERR CKyKnobSetManagerQV2::SetCellValueIndex(CStripContext* c, int32_t position, int32_t index)
{
    return SetKnobCellValueIndex(*this, c, position, index);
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
    strip_->PostKnobSetCall([this, c, path, configuration, toggles, page, flags] {
        GoToKnobCell(c, path, configuration, toggles, page, flags | kRunNow);
    });
}

void CKyKnobSetManagerQV2::PostUpdateArray(CEditBatch& batch)
{
    strip_->PostKnobSetCall([this, copy = batch]() mutable { UpdateArray(copy); });
}

std::shared_ptr<KyNodeBrowser> CKyKnobSetManagerQV2::GetApplicationNode()
{
    return node_ != nullptr ? node_->GetApplicationNode() : nullptr;
}

void CKyKnobSetManagerQV2::CombinePagingButtons(CStripContext*, uint32_t& flags)
{
    gPagingButtons.Combine(flags);
}
