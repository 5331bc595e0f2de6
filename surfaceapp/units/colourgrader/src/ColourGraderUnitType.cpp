/*
 * Hands out one shared description of this unit kind, its type number with a model maker and a
 * personality maker, built on the first call and then kept.
 */
#include "surfaceapp/units/colourgrader/ColourGraderUnitType.h"

#include "ColorGraderUnitPersonality.h"
#include "surfaceapp/units/colourgrader/SurfaceInfoCGU.h"

static_assert(ColorGraderUnitPersonality::kUnitType == static_cast<int32_t>(SurfaceInfoCGU::kType),
              "the personality serves the units of its model's type");

const UnitType& ColourGraderUnitType()
{
    static const UnitType type{static_cast<int32_t>(SurfaceInfoCGU::kType), MakeUnitModel<SurfaceInfoCGU>,
                               MakeUnitPersonality<ColorGraderUnitPersonality>};
    return type;
}
