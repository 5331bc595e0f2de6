// CEditControlUnitsOfSurfaces: the control units of "My Surfaces" and the
// wheel-mode monitor of the first one's jog wheel as the edit-controller
// sections see them (CEditControlUnits). The application publishes it while
// the list exists.
#pragma once

#include <memory>

#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/sections/CEditControlUnits.h"

// The list must outlive what is made; withdraw it from the sections first.
std::shared_ptr<CEditControlUnits> MakeEditControlUnits(QV2SurfaceList& mySurfaces);
