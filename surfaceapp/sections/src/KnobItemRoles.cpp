#include "KnobItemRoles.h"

#include "CSectionPersonality.h"
#include "client/KyCallbackArgForms.h"
#include "surfaceapp/knobsets/CKyKnobSetManager.h"
#include "surfaceapp/sections/CSectionNode.h"

namespace {

// The library's event of a change reported with a value record.
constexpr tEVT kValueRecordChange = tEVT(1);
// Knob-cell primitive whose attribute notices reach the personalities.
constexpr uint32_t kKnobTouchPrimitive = 11;
constexpr uint32_t kAttrKnobTouchNotice = 93;
constexpr int32_t kKnobTouchRole = 24;
// A change of the knob's own value: no LED of the cell changed.
constexpr int32_t kKnobValueFlag = 0x1000000;

}  // namespace

int32_t KnobPrimitiveRole(uint32_t primitiveIndex)
{
    switch (primitiveIndex) {
        case 0:
            return 22;
        case 1:
            return 29;
        case 3:
            return 27;
        case 7:
            return 25;
        case 9:
            return 26;
        case 11:
            return 24;
        default:
            return -1;
    }
}

int32_t LocalStrip(CSectionNode& node, CSectionPersonality* personality, int32_t strip)
{
    if (personality == nullptr || personality->CallDelegateIfAccepted(0, strip) != kContextOwnUnits)
        return strip;
    return node.GlobalToLocalStrip(strip, personality->UnitType());
}

void ReportKnobCell(CSectionNode& node, CKyKnobSetManager& manager, int32_t first, const KnobCellEvent& cell)
{
    if (cell.event != kValueRecordChange && cell.event != kEVT_PRIM_StateChange &&
        cell.event != kEVT_PRIM_PositionRingIndexChange)
        return;
    const int32_t position = manager.MemberIndexOfControl(int32_t(cell.controlId), int32_t(cell.controlIndex));
    if (position < 0)
        return;
    if (cell.event == kValueRecordChange && cell.primitiveIndex == kKnobTouchPrimitive) {
        if (cell.change != nullptr && cell.change->key == int32_t(kAttrKnobTouchNotice))
            node.PostPersonalityNotice(first, position, int32_t(cell.controlId), int32_t(cell.controlIndex), true,
                                       kKnobTouchRole, kAttrKnobTouchNotice, cell.change->value);
        return;
    }
    int32_t flags = int32_t(cell.flags);
    if (cell.event == kEVT_PRIM_StateChange)
        flags = cell.primitiveIndex == 0 ? kKnobValueFlag : 0;
    node.PostKnobCellUpdate({first, position, int32_t(cell.controlId), int32_t(cell.controlIndex),
                             KnobPrimitiveRole(cell.primitiveIndex), int32_t(cell.state), flags});
}
