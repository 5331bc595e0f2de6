// CUnitChannelsOfSurfaces: "My Surfaces" and the banking settings as the
// protocol nodes see them (CUnitChannels), given to the node manager while
// the list exists. The units bank as one while the setting "UnifiedBanking"
// is on (its default); with it off, the first unit type present whose
// registered personality banks separately banks on its own.
#pragma once

#include <memory>

#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/node/CUnitChannels.h"

// The list must outlive what is made; withdraw it from the nodes first.
std::shared_ptr<CUnitChannels> MakeUnitChannels(QV2SurfaceList& mySurfaces);
