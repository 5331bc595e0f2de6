/*
 * Builds one record on the first call, pairing the transport unit's type number with the makers of
 * its model and personality, and hands every caller that same object.
 */
#include "surfaceapp/units/transport/TransportUnitType.h"

#include "surfaceapp/units/transport/SurfaceInfoTU.h"
#include "surfaceapp/units/transport/TransportUnitPersonality.h"

static_assert(TransportUnitPersonality::kUnitType == static_cast<int32_t>(SurfaceInfoTU::kType),
              "the personality serves the units of its model's type");

const UnitType& TransportUnitType()
{
    static const UnitType type{static_cast<int32_t>(SurfaceInfoTU::kType), MakeUnitModel<SurfaceInfoTU>,
                               MakeUnitPersonality<TransportUnitPersonality>};
    return type;
}
