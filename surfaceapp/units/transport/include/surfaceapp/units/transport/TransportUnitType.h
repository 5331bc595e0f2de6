// TransportUnitType: the transport unit's type (its model SurfaceInfoTU, its personality TransportUnitPersonality), as
// surfaceapp/units/UnitTypes.h lists it.
#pragma once

#include "surfaceapp/units/base/UnitType.h"

const UnitType& TransportUnitType();
