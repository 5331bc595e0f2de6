/*
 * Builds a knob cell control and binds its membership list to it.
 */
#include "protocol/api/KyControlKnobCellLegacy.h"

KyControlKnobCellLegacy::KyControlKnobCellLegacy(const tString& name) : KyControlLegacy(kCTL_KnobCell, name)
{
    GetMembershipList().BindKnobCell(this);
}
