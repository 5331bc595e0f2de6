/*
 * Describes the mix unit type in one record, built on the first call: its type number and the
 * functions that make its model and personality.
 */
#include "surfaceapp/units/mix/MixUnitType.h"

#include "MixUnitPersonality.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"

static_assert(MixUnitPersonality::kUnitType == static_cast<int32_t>(SurfaceInfoMU::kType),
              "the personality serves the units of its model's type");

const UnitType& MixUnitType()
{
    static const UnitType type{static_cast<int32_t>(SurfaceInfoMU::kType), MakeUnitModel<SurfaceInfoMU>,
                               MakeUnitPersonality<MixUnitPersonality>};
    return type;
}
