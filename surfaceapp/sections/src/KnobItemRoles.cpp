#include "surfaceapp/sections/KnobItemRoles.h"

#include "surfaceapp/sections/CSectionNode.h"
#include "surfaceapp/sections/CSectionPersonality.h"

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
