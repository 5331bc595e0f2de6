#include "surfaceapp/sections/CKyKnobSetManagerGlobQV2.h"

#include "client/KyNodeBrowser.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"
#include "surfaceapp/sections/CSectionNode.h"
#include "surfaceapp/sections/KnobSetManagerShared.h"

namespace {

// The paging buttons as every global manager sees them, apart from the
// strips' managers; changed on the worker thread only.
CPagingButtons gGlobalPagingButtons;

}  // namespace

CKyKnobSetManagerGlobQV2::CKyKnobSetManagerGlobQV2(CSectionNode* node, CKySurfaceQV2System* section)
    : CKyKnobSetManager(nullptr, *section, section->SectionLock(), true), node_(node), section_(section)
{}

CKyKnobSetManagerGlobQV2::~CKyKnobSetManagerGlobQV2() = default;

void CKyKnobSetManagerGlobQV2::ResetPagingButtons()
{
    gGlobalPagingButtons.Reset();
}

void CKyKnobSetManagerGlobQV2::UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags)
{
    int32_t index = -1;
    int32_t memberId = -1;
    if (c == nullptr || node_ == nullptr || !KnobDisplayMember(*this, *c, position, flags, index, memberId))
        return;
    node_->PostKnobCellUpdate(
        {position, index, c->knobSetId, memberId, kKnobDisplayItem, 0, static_cast<int32_t>(flags)});
}

CKnobSetNode* CKyKnobSetManagerGlobQV2::GetNodeManager()
{
    return node_ != nullptr ? node_->GetKnobSetNode() : nullptr;
}

bool CKyKnobSetManagerGlobQV2::IsFrozen(uint32_t, uint32_t, uint32_t)
{
    return section_->IsFrozen() || (node_ != nullptr && node_->IsNodeFrozen());
}

KySurface* CKyKnobSetManagerGlobQV2::GetSection()
{
    return section_;
}

int32_t CKyKnobSetManagerGlobQV2::PositionOnPage(const CRecord&, CStripContext*, int32_t index)
{
    return index % kCellsPerPage;
}

tERR CKyKnobSetManagerGlobQV2::GetCellValueIndex(CStripContext* c, int32_t position, int32_t& index)
{
    return GetKnobCellValueIndex(*this, c, position, index);
}

tERR CKyKnobSetManagerGlobQV2::SetCellValueIndex(CStripContext* c, int32_t position, int32_t index)
{
    return SetKnobCellValueIndex(*this, c, position, index);
}

void CKyKnobSetManagerGlobQV2::PostGoToKnobCell(CStripContext* c, const std::string& path, bool configuration,
                                                const std::vector<uint8_t>& toggles, int32_t page, uint32_t flags)
{
    section_->PostKnobSetCall([this, c, path, configuration, toggles, page, flags] {
        GoToKnobCell(c, path, configuration, toggles, page, flags | kRunNow);
    });
}

void CKyKnobSetManagerGlobQV2::PostUpdateArray(CEditBatch& batch)
{
    section_->PostKnobSetCall([this, copy = batch]() mutable { UpdateArray(copy); });
}

std::shared_ptr<KyNodeBrowser> CKyKnobSetManagerGlobQV2::GetApplicationNode()
{
    return node_ != nullptr ? node_->GetApplicationNode() : nullptr;
}

void CKyKnobSetManagerGlobQV2::CombinePagingButtons(CStripContext*, uint32_t& flags)
{
    gGlobalPagingButtons.Combine(flags);
}
