#include "surfaceapp/personalities/UnitPersonalityCreators.h"

#include <memory>

#include "surfaceapp/personalities/MixUnitPersonality.h"
#include "surfaceapp/personalities/TransportUnitPersonality.h"
#include "surfaceapp/personality/SurfacePersonalityRegistry.h"

void RegisterUnitPersonalityCreators(const QV2SurfaceList& mySurfaces)
{
    SurfacePersonalityRegistry::SetCreator(MixUnitPersonality::kUnitType, [list = &mySurfaces] {
        MixUnitPersonality::Environment environment = MixUnitPersonality::DefaultEnvironment();
        environment.units = [list] { return list; };
        return std::make_shared<MixUnitPersonality>(std::move(environment));
    });
    SurfacePersonalityRegistry::SetCreator(TransportUnitPersonality::kUnitType, [list = &mySurfaces] {
        TransportUnitPersonality::Environment environment = TransportUnitPersonality::DefaultEnvironment();
        environment.units = [list] { return list; };
        return std::make_shared<TransportUnitPersonality>(std::move(environment));
    });
}

void UnregisterUnitPersonalityCreators()
{
    SurfacePersonalityRegistry::SetCreator(MixUnitPersonality::kUnitType, {});
    SurfacePersonalityRegistry::SetCreator(TransportUnitPersonality::kUnitType, {});
}
