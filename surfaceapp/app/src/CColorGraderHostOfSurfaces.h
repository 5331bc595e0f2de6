// CColorGraderHostOfSurfaces: the colour grader's host (CColorGraderHost)
// over "My Surfaces", the current workstation's key context and the
// personality registry. The application publishes it while the list exists.
#pragma once

#include <memory>

#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/sections/CColorGraderHost.h"

// The list must outlive what is made; withdraw it from the graders first.
std::shared_ptr<CColorGraderHost> MakeColorGraderHost(QV2SurfaceList& mySurfaces);
