#include "surfaceapp/sections/CKyKnobSetManagerGlobQV2.h"

#include "surfaceapp/sections/CKySurfaceQV2System.h"

namespace {

// The paging buttons as every global manager sees them, apart from the
// strips' managers; changed on the worker thread only.
CPagingButtons gGlobalPagingButtons;

}  // namespace

CKyKnobSetManagerGlobQV2::CKyKnobSetManagerGlobQV2(CSectionNode* node, CKySurfaceQV2System* section)
    : CSectionKnobSetManager(node, *section, nullptr, true)
{}

CKyKnobSetManagerGlobQV2::~CKyKnobSetManagerGlobQV2() = default;

void CKyKnobSetManagerGlobQV2::ResetPagingButtons()
{
    gGlobalPagingButtons.Reset();
}

void CKyKnobSetManagerGlobQV2::UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags)
{
    ReportKnobDisplay(position, c, position, flags);
}

void CKyKnobSetManagerGlobQV2::CombinePagingButtons(CStripContext*, uint32_t& flags)
{
    gGlobalPagingButtons.Combine(flags);
}
