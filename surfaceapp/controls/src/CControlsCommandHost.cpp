/*
 * Lets commands act on controls through base pointers, without knowing their concrete class. Label
 * and feedback calls pass through one cast helper, so a control of another kind, or a null one,
 * makes them do nothing or return null or false. The LED call casts to the wider switch class
 * instead.
 */
#include "surfaceapp/controls/CControlsCommandHost.h"

#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"

namespace {

// Two tests are needed: the cast settles the class, and IsSmartSwitch() can still turn down an
// object of that class. A null control casts to null, so callers need only test the result.
CQVSurfaceControlSmartSwitch* AsSmartSwitch(CQVSurfaceControl* control)
{
    auto* key = dynamic_cast<CQVSurfaceControlSmartSwitch*>(control);
    return key != nullptr && key->IsSmartSwitch() ? key : nullptr;
}

}  // namespace

void CControlsCommandHost::SetKeyLed(CQVSurfaceControl* control, bool on, bool colour, int32_t blink)
{
    auto* key = dynamic_cast<CQVSurfaceControlSwitch*>(control);
    if (key != nullptr && key->GetLed() != nullptr)
        key->GetLed()->Output(on, colour, blink);
}

int32_t CControlsCommandHost::CurrentCommandLayer()
{
    return GetCurrentModifierLayer();
}

bool CControlsCommandHost::IsSmartSwitch(CQVSurfaceControl* control)
{
    return AsSmartSwitch(control) != nullptr;
}

bool CControlsCommandHost::HasLabelLayers(CQVSurfaceControl* control)
{
    const CQVSurfaceControlSmartSwitch* key = AsSmartSwitch(control);
    // Layers count from 0, so a highest layer of 0 means a single layer and gives false.
    return key != nullptr && key->GetHighestLayer() > 0;
}

CQV_LCDLabel* CControlsCommandHost::FirstLabel(CQVSurfaceControl* control, int32_t layer)
{
    CQVSurfaceControlSmartSwitch* key = AsSmartSwitch(control);
    return key != nullptr ? key->LabelAt(0, layer) : nullptr;
}

void CControlsCommandHost::ShowFirstLabel(CQVSurfaceControl* control, int32_t layer)
{
    if (CQVSurfaceControlSmartSwitch* key = AsSmartSwitch(control); key != nullptr)
        key->ShowLayerLabel(0, layer);
}

void CControlsCommandHost::ShowSwitchFeedback(CQVSurfaceControl* control, int32_t layer, bool showLabel, bool light)
{
    if (CQVSurfaceControlSmartSwitch* key = AsSmartSwitch(control); key != nullptr)
        key->ShowCommandFeedback(layer, showLabel, light);
}

int32_t CControlsCommandHost::ControlNumber(CQVSurfaceControl* control)
{
    return control != nullptr ? control->GetNumber() : 0;
}
