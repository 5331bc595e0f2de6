// CWheelModeCommandHostOfSurfaces: the wheel-mode commands' host
// (CWheelModeCommandHost) over the unit controls, the current modifier layer,
// the personality registry and the node manager's focused node. The
// application publishes it while the control tree exists.
#pragma once

#include <memory>

#include "surfaceapp/commandsets/CWheelModeCommandHost.h"

std::shared_ptr<CWheelModeCommandHost> MakeWheelModeCommandHost();
