/*
 * Turns a service name into the matching unit model: the type derived from the name selects the
 * class to build, and an unknown type gives null. A built unit is handed its own shared pointer
 * just before it is returned, since no such pointer exists yet while its constructor runs.
 */
#include "surfaceapp/units/SurfaceInfoFactory.h"

#include "surfaceapp/units/SurfaceInfoCGU.h"
#include "surfaceapp/units/SurfaceInfoCU.h"
#include "surfaceapp/units/SurfaceInfoMU.h"
#include "surfaceapp/units/SurfaceInfoTU.h"

namespace SurfaceUnits {

std::shared_ptr<SurfaceInfo> Create(const std::string& name, const std::string& id, const KySocketAddress& address)
{
    std::shared_ptr<SurfaceInfo> unit;
    switch (SurfaceInfo::ModelTypeOf(name)) {
        case SurfaceInfoCU::kType:
            unit = std::make_shared<SurfaceInfoCU>(name, id, address);
            break;
        case SurfaceInfoMU::kType:
            unit = std::make_shared<SurfaceInfoMU>(name, id, address);
            break;
        case SurfaceInfoCGU::kType:
            unit = std::make_shared<SurfaceInfoCGU>(name, id, address);
            break;
        case SurfaceInfoTU::kType:
            unit = std::make_shared<SurfaceInfoTU>(name, id, address);
            break;
        default:
            return nullptr;
    }
    unit->SetSelf(unit);
    return unit;
}

}  // namespace SurfaceUnits
