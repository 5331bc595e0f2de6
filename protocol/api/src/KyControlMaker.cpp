/*
 * Picks the class for a control type and returns the new control, which the caller owns. Five
 * types have a class of their own.
 */
#include "protocol/api/KyControlMaker.h"

#include "KyControlSwitchArrayLegacy.h"
#include "protocol/api/KyControlKnobCellArrayLegacy.h"
#include "protocol/api/KyControlKnobCellLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyControlMultiMeterLegacy.h"
#include "protocol/api/KyControlSwitchLegacy.h"

std::unique_ptr<KyControlLegacy> KyMakeControl(tCTL type, const tString& name)
{
    switch (type) {
        case kCTL_KnobCell:
            return std::make_unique<KyControlKnobCellLegacy>(name);
        case kCTL_KnobCellArray:
            return std::make_unique<KyControlKnobCellArrayLegacy>(name);
        case kCTL_MultiMeter:
            return std::make_unique<KyControlMultiMeterLegacy>(name);
        case kCTL_Switch:
            return std::make_unique<KyControlSwitchLegacy>(name);
        case kCTL_SwitchArray:
            return std::make_unique<KyControlSwitchArrayLegacy>(name);
        // The general class must be told the type, because it chooses the implementation and the
        // primitive table by it. The classes above supply their own type and take the name alone.
        default:
            return std::make_unique<KyControlLegacy>(type, name);
    }
}
