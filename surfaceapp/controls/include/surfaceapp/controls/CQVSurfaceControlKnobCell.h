// CQVSurfaceControlKnobCell: one cell of a knob array: a knob ("Knob"), two
// keys ("TopSwitch", "BottomSwitch"), a text display ("Text") and a smart
// switch ("SmartSwitch").
#pragma once

#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"

class CQVSurfaceControlKnobCell : public CQVSurfaceControl {
public:
    CQVSurfaceControlKnobCell(const char* name, CQVSurfaceControl* parent);
    int GetType() const override { return kTypeKnobCell; }

    CQVSurfaceControlKnob* GetKnob() const { return knob_; }
    CQVSurfaceControlSwitch* GetTopSwitch() const { return top_; }
    CQVSurfaceControlSwitch* GetBottomSwitch() const { return bottom_; }
    CQVSurfaceControlText* GetText() const { return text_; }
    CQVSurfaceControlSmartSwitch* GetSmartSwitch() const { return smart_; }

private:
    // Children, all of them.
    CQVSurfaceControlKnob* knob_;
    CQVSurfaceControlSwitch* top_;
    CQVSurfaceControlSwitch* bottom_;
    CQVSurfaceControlText* text_;
    CQVSurfaceControlSmartSwitch* smart_;
};
