#include "surfaceapp/personalities/UnitPersonalityCreators.h"

#include <memory>

#include "surfaceapp/personalities/ControlUnitPersonality.h"
#include "surfaceapp/personalities/MixUnitPersonality.h"
#include "surfaceapp/personality/SurfacePersonalityRegistry.h"

void RegisterUnitPersonalityCreators(const QV2SurfaceList& mySurfaces)
{
    SurfacePersonalityRegistry::SetCreator(MixUnitPersonality::kUnitType, [list = &mySurfaces] {
        MixUnitPersonality::Environment environment = MixUnitPersonality::DefaultEnvironment();
        environment.units = [list] { return list; };
        return std::make_shared<MixUnitPersonality>(std::move(environment));
    });
    SurfacePersonalityRegistry::SetCreator(ControlUnitPersonality::kUnitType, [list = &mySurfaces] {
        ControlUnitPersonality::Environment environment = ControlUnitPersonality::DefaultEnvironment();
        environment.units = [list] { return list; };
        return std::make_shared<ControlUnitPersonality>(std::move(environment));
    });
}

void UnregisterUnitPersonalityCreators()
{
    SurfacePersonalityRegistry::SetCreator(MixUnitPersonality::kUnitType, {});
    SurfacePersonalityRegistry::SetCreator(ControlUnitPersonality::kUnitType, {});
}
