// MixUnitType: the mix unit's type (its model SurfaceInfoMU, its personality MixUnitPersonality), as
// surfaceapp/units/UnitTypes.h lists it.
#pragma once

#include "surfaceapp/units/base/UnitType.h"

const UnitType& MixUnitType();
