// The unit types the application knows, one descriptor of each type's
// folder (UnitType), and what is made through them: a unit's model from
// its service name, and the personalities the registry makes when the
// first unit of a type is taken into use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/units/base/UnitType.h"

class QV2SurfaceList;

namespace SurfaceUnits {

// Mix, control, transport and colour-grading unit.
const std::array<const UnitType*, 4>& Types();
// The type of number; null for none.
const UnitType* TypeOf(int32_t number);

// The unit of the first model row name begins with, its self reference
// set; null when name names no model.
std::shared_ptr<SurfaceInfo> Create(const std::string& name, const std::string& id, const KySocketAddress& address);

}  // namespace SurfaceUnits

// Hands the personality registry each type's maker at start-up (the
// registry makes a type's personality when the first unit of that type is
// in use) and takes them back at shut-down. mySurfaces: the units in use,
// which the personalities serve; it outlives the registration.
void RegisterUnitPersonalityCreators(const QV2SurfaceList& mySurfaces);
void UnregisterUnitPersonalityCreators();
