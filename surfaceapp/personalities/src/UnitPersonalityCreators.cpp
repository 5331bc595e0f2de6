#include "surfaceapp/personalities/UnitPersonalityCreators.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "surfaceapp/personalities/ColorGraderUnitPersonality.h"
#include "surfaceapp/personalities/ControlUnitPersonality.h"
#include "surfaceapp/personalities/MixUnitPersonality.h"
#include "surfaceapp/personalities/TransportUnitPersonality.h"
#include "surfaceapp/personality/SurfacePersonalityRegistry.h"

namespace {

// Makes the personality of one unit type over the units of "My Surfaces".
template <typename Personality>
void SetCreatorOver(const QV2SurfaceList& mySurfaces)
{
    SurfacePersonalityRegistry::SetCreator(Personality::kUnitType, [list = &mySurfaces] {
        typename Personality::Environment environment = Personality::DefaultEnvironment();
        environment.units = [list] { return list; };
        return std::make_shared<Personality>(std::move(environment));
    });
}

}  // namespace

void RegisterUnitPersonalityCreators(const QV2SurfaceList& mySurfaces)
{
    SetCreatorOver<MixUnitPersonality>(mySurfaces);
    SetCreatorOver<ControlUnitPersonality>(mySurfaces);
    SetCreatorOver<TransportUnitPersonality>(mySurfaces);
    SetCreatorOver<ColorGraderUnitPersonality>(mySurfaces);
}

void UnregisterUnitPersonalityCreators()
{
    for (const int32_t type : {MixUnitPersonality::kUnitType, ControlUnitPersonality::kUnitType,
                               TransportUnitPersonality::kUnitType, ColorGraderUnitPersonality::kUnitType})
        SurfacePersonalityRegistry::SetCreator(type, {});
}
