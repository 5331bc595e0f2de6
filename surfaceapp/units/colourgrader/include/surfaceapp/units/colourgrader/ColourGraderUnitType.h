// ColourGraderUnitType: the colour-grading unit's type (its model SurfaceInfoCGU, its personality
// ColorGraderUnitPersonality), as surfaceapp/units/UnitTypes.h lists it.
#pragma once

#include "surfaceapp/units/base/UnitType.h"

const UnitType& ColourGraderUnitType();
