/*
 * Builds the control unit's wheel section from four switches and a wheel. Their order counts:
 * CCustomWheelFunction::LoadKeys binds by child index and starts at 2, "Switch 3".
 */
#include "surfaceapp/model/CQV2SurfaceSectionControlWheel.h"

#include "surfaceapp/controls/CQVSurfaceControlMotion.h"

CQV2SurfaceSectionControlWheel::CQV2SurfaceSectionControlWheel(CQVSurfaceControl* parent)
    : CQV2SurfaceSection("CU Wheel", parent, -1, 0, 0, 0)
{
    // Children of the section, which deletes them.
    new CQVSurfaceControlSwitch("Switch 1", this, false);
    new CQVSurfaceControlSwitch("Switch 2", this, false);
    new CQVSurfaceControlSmartSwitch("Switch 3", this, false, 0);
    new CQVSurfaceControlSmartSwitch("Switch 4", this, false, 0);
    new CQVSurfaceControlWheel("Wheel 1", this);
}
