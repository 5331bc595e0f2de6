#include "surfaceapp/units/base/StripKnobSets.h"

#include "client/KyPrimitiveControl.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"

namespace StripKnobSets {

namespace {

KyPrimitiveControl* CellPrimitive(CKyKnobSetManager& manager, CStripContext& context, int32_t cell)
{
    CKyKnobSetManager::CRecord& record = manager.GetRecord(context);
    int32_t at = -1;
    if (!manager.MemberAtPosition(record, context, cell, at) || !record.IsMemberIndex(at))
        return nullptr;
    return record.members[size_t(at)].Primitive(NKnobSetWorld::kSlotKnob);
}

}  // namespace

CKyKnobSetManager* Of(CKySurfaceQV2ChanStrip* section)
{
    // The strip owns its manager for as long as it lives.
    return section != nullptr ? section->KnobSetManager().get() : nullptr;
}

void SelectKey(CKyKnobSetManager& manager, CStripContext& context, const std::string& key, uint32_t flags)
{
    manager.GoToKnobCell(&context, key, false, context.knobFlags, 0, flags);
}

std::string CurrentKey(CKyKnobSetManager& manager, CStripContext& context)
{
    std::vector<uint8_t> toggles;
    int32_t page = 0;
    return manager.GetContextPosition(&context, toggles, page);
}

int32_t CellCount(CKyKnobSetManager& manager, CStripContext& context)
{
    return int32_t(manager.GetKnobCellCount(context));
}

void Back(CKyKnobSetManager& manager, CStripContext& context, bool pressed, uint32_t flags)
{
    manager.PressBackSwitch(&context, pressed, flags);
}

bool ValueCount(CKyKnobSetManager& manager, CStripContext& context, int32_t cell, int64_t& count)
{
    KyPrimitiveControl* primitive = CellPrimitive(manager, context, cell);
    if (primitive == nullptr)
        return false;
    uint16_t size = 0;
    const tERR status =
        primitive->IsAlgorithmic() ? primitive->GetVirtualValueTableSize(size) : primitive->GetValueTableSize(size);
    if (status != 0)
        return false;
    count = size;
    return true;
}

bool CurrentIndex(CKyKnobSetManager& manager, CStripContext& context, int32_t cell, int32_t& index)
{
    KyPrimitiveControl* primitive = CellPrimitive(manager, context, cell);
    uint16_t current = 0;
    if (primitive == nullptr || primitive->GetCurrentIndex(current) != 0)
        return false;
    index = current;
    return true;
}

std::optional<MixKnobLayout::PanLayout> PanLayoutOf(CKyNodeQV2* node)
{
    if (node == nullptr)
        return std::nullopt;
    return MixKnobLayout::PanLayout{node->FirstPanLayoutFlag(), node->SecondPanLayoutFlag()};
}

}  // namespace StripKnobSets
