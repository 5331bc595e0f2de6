/*
 * Ties the unit type's number to the functions that make its model and its personality, in one
 * record built on the first call and shared by all callers.
 */
#include "surfaceapp/units/control/ControlUnitType.h"

#include "ControlUnitPersonality.h"
#include "surfaceapp/units/control/SurfaceInfoCU.h"

static_assert(ControlUnitPersonality::kUnitType == static_cast<int32_t>(SurfaceInfoCU::kType),
              "the personality serves the units of its model's type");

const UnitType& ControlUnitType()
{
    static const UnitType type{static_cast<int32_t>(SurfaceInfoCU::kType), MakeUnitModel<SurfaceInfoCU>,
                               MakeUnitPersonality<ControlUnitPersonality>};
    return type;
}
