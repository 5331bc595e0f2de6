// UnitType: one unit type as the application takes it into use: its type
// number, how a unit of it is made, and how its personality is made over
// the units in use. Each type's folder gives its own; surfaceapp/units/
// holds the one list of them (UnitTypes.h), through which the unit lists
// and the personality registry make what a type needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class KySocketAddress;
class QV2SurfaceList;
class SurfaceInfo;
class SurfacePersonality;

struct UnitType {
    // A unit's model from its service name, hardware address and link
    // address; its self reference is not yet set.
    using MakeModel = std::shared_ptr<SurfaceInfo> (*)(const std::string& name, const std::string& id,
                                                       const KySocketAddress& address);
    // The type's personality over units, the units in use, which outlive it.
    using MakePersonality = std::shared_ptr<SurfacePersonality> (*)(const QV2SurfaceList& units);

    int32_t number;
    MakeModel makeModel;
    MakePersonality makePersonality;
};

// The makers of a type's folder: Model is made from the service's fields,
// Personality from its default environment with the units in use put in.
template <typename Model>
std::shared_ptr<SurfaceInfo> MakeUnitModel(const std::string& name, const std::string& id,
                                           const KySocketAddress& address)
{
    return std::make_shared<Model>(name, id, address);
}

template <typename Personality>
std::shared_ptr<SurfacePersonality> MakeUnitPersonality(const QV2SurfaceList& units)
{
    typename Personality::Environment environment = Personality::DefaultEnvironment();
    environment.units = [list = &units] { return list; };
    return std::make_shared<Personality>(std::move(environment));
}
