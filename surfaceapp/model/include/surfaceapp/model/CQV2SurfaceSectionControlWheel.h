// CQV2SurfaceSectionControlWheel ("CU Wheel"): the control unit's wheel
// with its four keys, none bound by banks.
#pragma once

#include "surfaceapp/model/CQV2SurfaceSection.h"

class CQV2SurfaceSectionControlWheel : public CQV2SurfaceSection {
public:
    // "Switch 1", "Switch 2" (switches), "Switch 3", "Switch 4" (smart
    // switches), "Wheel 1".
    explicit CQV2SurfaceSectionControlWheel(CQVSurfaceControl* parent);
};
