/*
 * Ties a pan cell's knob to one axis of a panner's source pair. Moves by hand go through MovePan
 * to the panner and, when echoed, to the joystick; host values take a similar path in
 * SetKnobValue, but only the current panner moves its controls. Touches and switches make the
 * cell's own panner the current one, which is the panner the joystick then steers.
 */
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/processors/OmPan.h"

// The scale turns knob values into panner x values; y is passed unscaled. Should a cell be set to
// drive both axes, x takes precedence.
void OmKyControlKnobCellPan::DriveX(int32_t pair, float scale)
{
    drivesX_ = true;
    pair_ = pair;
    xScale_ = scale;
}

void OmKyControlKnobCellPan::DriveY(int32_t pair)
{
    drivesY_ = true;
    pair_ = pair;
}

void OmKyControlKnobCellPan::SelectOwnPanner()
{
    if (panner_ != nullptr && panner_->pan != nullptr)
        panner_->pan->SelectPanner(panner_);
}

// Returns false when no knob value can be read, and then the panner is not moved. A cell without a
// panner still returns true with the value filled in. The joystick calls this with echo off, a
// knob turn with echo on.
bool OmKyControlKnobCellPan::MovePan(KyPrimitiveControl* knob, uint16_t index, bool echo, float& value)
{
    OmKyControlKnobCell::OnKnobIndex(knob, index);
    KyPrimitiveControl* read = knob != nullptr ? knob : Knob();
    if (read == nullptr || read->GetValueAtFloat(index, value) != 0)
        return false;
    if (panner_ == nullptr)
        return true;
    if (drivesX_) {
        panner_->SetX(value * xScale_, pair_);
        if (echo)
            panner_->SetXJoystick(value * xScale_, pair_);
    } else if (drivesY_) {
        panner_->SetY(value, pair_);
        if (echo)
            panner_->SetYJoystick(value, pair_);
    }
    return true;
}

void OmKyControlKnobCellPan::OnKnobIndex(KyPrimitiveControl* primitive, uint16_t index)
{
    float value = 0.0F;
    MovePan(primitive, index, true, value);
}

void OmKyControlKnobCellPan::OnTouchSwitch(KyPrimitiveControl* primitive, uint16_t value)
{
    OmKyControlKnobCell::OnTouchSwitch(primitive, value);
    if (value == 1)
        SelectOwnPanner();
}

void OmKyControlKnobCellPan::OnTextSwitch(KyPrimitiveControl*, uint16_t value)
{
    if (value == 1)
        SelectOwnPanner();
}

void OmKyControlKnobCellPan::OnSwitch(KyPrimitiveControl* primitive, uint16_t value)
{
    OmKyControlKnobCell::OnSwitch(primitive, value);
    // -1 stands for no second parameter; otherwise it follows the switch.
    if (secondSelector_ != -1)
        OmKyProcessor::SendValueBool(static_cast<uint32_t>(secondSelector_), value == 1 ? 1 : 0);
    // Switching off selects the panner as well, unlike the touch and text switches, which act only
    // on 1.
    SelectOwnPanner();
}

void OmKyControlKnobCellPan::SetKnobValue(float value)
{
    if (!IsLive())
        return;
    OmKyControlKnobCell::SetKnobValue(value);
    if (panner_ == nullptr || panner_->pan == nullptr)
        return;
    const bool current = panner_->pan->CurrentPanner() == panner_;
    if (drivesX_) {
        const float x = value * xScale_;
        if (current) {
            panner_->SetX(x, pair_);
            panner_->SetXJoystick(x, pair_);
        } else {
            // A panner that is not current just remembers its position, as the joystick is showing
            // another one. Index 0 is x, already scaled, and index 1 is y.
            panner_->positions[static_cast<size_t>(pair_)][0] = x;
        }
    } else if (drivesY_) {
        if (current) {
            panner_->SetY(value, pair_);
            panner_->SetYJoystick(value, pair_);
        } else {
            panner_->positions[static_cast<size_t>(pair_)][1] = value;
        }
    }
}
