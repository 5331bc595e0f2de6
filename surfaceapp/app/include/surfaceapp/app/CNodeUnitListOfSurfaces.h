// CNodeUnitListOfSurfaces: "My Surfaces" as the protocol nodes see it
// (CNodeUnitList). Every unit type banks with the others: no unit type of
// the list banks on its own yet.
#pragma once

#include <memory>

#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/node/CNodeUnitList.h"

// The list must outlive what is made; withdraw it from the nodes first.
std::shared_ptr<CNodeUnitList> MakeNodeUnitList(QV2SurfaceList& mySurfaces);
