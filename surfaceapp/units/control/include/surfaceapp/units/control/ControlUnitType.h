// ControlUnitType: the control unit's type (its model SurfaceInfoCU, its personality ControlUnitPersonality), as
// surfaceapp/units/UnitTypes.h lists it.
#pragma once

#include "surfaceapp/units/base/UnitType.h"

const UnitType& ControlUnitType();
