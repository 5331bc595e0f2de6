#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"

#include "client/KyPrimitiveControl.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/sections/CSectionNode.h"

namespace {

// The paging buttons as every strip's manager sees them; changed on the
// worker thread only.
CPagingButtons gPagingButtons;

}  // namespace

CKyKnobSetManagerQV2::CKyKnobSetManagerQV2(CSectionNode* node, CKySurfaceQV2ChanStrip* strip,
                                           std::shared_ptr<KyProcessorBrowser> processor)
    : CSectionKnobSetManager(node, *strip, std::move(processor), false), strip_(strip)
{}

CKyKnobSetManagerQV2::~CKyKnobSetManagerQV2() = default;

void CKyKnobSetManagerQV2::ResetPagingButtons()
{
    gPagingButtons.Reset();
}

void CKyKnobSetManagerQV2::UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags)
{
    ReportKnobDisplay(GetStripIndex(), c, position, flags);
}

void CKyKnobSetManagerQV2::GetContexts(std::vector<CStripContext*>& out)
{
    out.clear();
    if (Node() != nullptr)
        Node()->GetKnobSetContexts(out);
}

bool CKyKnobSetManagerQV2::IsContextCurrent(CStripContext*)
{
    return Node() != nullptr && Node()->IsAttentionStrip(*strip_);
}

int32_t CKyKnobSetManagerQV2::GetStripIndex()
{
    return strip_->GetStripIndex();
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

void CKyKnobSetManagerQV2::CombinePagingButtons(CStripContext*, uint32_t& flags)
{
    gPagingButtons.Combine(flags);
}
