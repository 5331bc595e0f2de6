/*
 * Builds a composite control from a knob, a top and a bottom switch, a text and a smart switch,
 * each created with the cell as parent.
 */
#include "surfaceapp/controls/CQVSurfaceControlKnobCell.h"

CQVSurfaceControlKnobCell::CQVSurfaceControlKnobCell(const char* name, CQVSurfaceControl* parent)
    : CQVSurfaceControl(name, parent, 0, 0),
      knob_(new CQVSurfaceControlKnob("Knob", this)),
      top_(new CQVSurfaceControlSwitch("TopSwitch", this, false)),
      bottom_(new CQVSurfaceControlSwitch("BottomSwitch", this, false)),
      text_(new CQVSurfaceControlText(this)),
      smart_(new CQVSurfaceControlSmartSwitch("SmartSwitch", this, false, 0))
{}
