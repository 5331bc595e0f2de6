/*
 * Keeps one table of the four unit types and drives the rest from it: lookup by type number,
 * building a unit from its service name, and setting or clearing the personality creators. A
 * further type therefore needs an entry in this table and a larger array size.
 */
#include "surfaceapp/units/UnitTypes.h"

#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/colourgrader/ColourGraderUnitType.h"
#include "surfaceapp/units/control/ControlUnitType.h"
#include "surfaceapp/units/mix/MixUnitType.h"
#include "surfaceapp/units/transport/TransportUnitType.h"

namespace SurfaceUnits {

const std::array<const UnitType*, 4>& Types()
{
    static const std::array<const UnitType*, 4> types{&MixUnitType(), &ControlUnitType(), &TransportUnitType(),
                                                      &ColourGraderUnitType()};
    return types;
}

const UnitType* TypeOf(int32_t number)
{
    for (const UnitType* type : Types())
        if (type->number == number)
            return type;
    return nullptr;
}

std::shared_ptr<SurfaceInfo> Create(const std::string& name, const std::string& id, const KySocketAddress& address)
{
    const UnitType* type = TypeOf(static_cast<int32_t>(SurfaceInfo::ModelTypeOf(name)));
    if (type == nullptr)
        return nullptr;
    std::shared_ptr<SurfaceInfo> unit = type->makeModel(name, id, address);
    unit->SetSelf(unit);
    return unit;
}

}  // namespace SurfaceUnits

// Each creator keeps the address of mySurfaces, not a copy, so the list must stay alive until the
// creators are replaced or unregistered.
void RegisterUnitPersonalityCreators(const QV2SurfaceList& mySurfaces)
{
    for (const UnitType* type : SurfaceUnits::Types())
        SurfacePersonalityRegistry::SetCreator(
            type->number, [make = type->makePersonality, list = &mySurfaces] { return make(*list); });
}

void UnregisterUnitPersonalityCreators()
{
    // An empty function replaces each creator, which drops its pointer to the list.
    for (const UnitType* type : SurfaceUnits::Types())
        SurfacePersonalityRegistry::SetCreator(type->number, {});
}
