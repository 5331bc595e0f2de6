/*
 * Passes knob, switch and host changes of an equaliser cell on to its OmEq, which redraws the
 * curve. Each handler runs the base cell's version first, then reports the value under the band
 * and role given by SetBand. Until SetBand has supplied an OmEq, a cell acts as a plain knob cell.
 */
#include "adapters/kivas/processors/OmEq.h"

namespace {

// The host's filter type texts as type values.
float TypeValue(const std::u16string& text)
{
    if (text == u"High Cut")
        return 1.0F;
    if (text == u"High Shlv")
        return 0.75F;
    if (text == u"Low Shlv")
        return 0.25F;
    if (text == u"Low Cut")
        return 0.0F;
    // Any other text counts as the middle type, which SetBandValue reads as a peak.
    return 0.5F;
}

}  // namespace

void OmKyControlKnobCellEq::SetBand(OmEq* eq, int32_t band, int32_t role)
{
    eq_ = eq;
    band_ = band;
    role_ = role;
}

void OmKyControlKnobCellEq::OnHostValueText(uint32_t parameter, const std::u16string& text)
{
    if (!IsLive())
        return;
    OmKyControlKnobCell::OnHostValueText(parameter, text);
    // The type cell also carries the band's On/Off parameter, whose text must not be taken for a
    // filter type; hence the check against the knob's parameter.
    if (eq_ != nullptr && role_ == kEqRoleType && IsBound() && parameter == static_cast<uint32_t>(KnobParameter()))
        eq_->SetBandValue(band_, kEqRoleType, TypeValue(text));
}

void OmKyControlKnobCellEq::OnHostPosition(uint32_t parameter, float position)
{
    if (!IsLive())
        return;
    OmKyControlKnobCell::OnHostPosition(parameter, position);
    if (eq_ != nullptr && role_ == kEqRoleType)
        eq_->SetBandValue(band_, kEqRoleType, position);
}

void OmKyControlKnobCellEq::OnKnobIndex(KyPrimitiveControl* primitive, uint16_t index)
{
    OmKyControlKnobCell::OnKnobIndex(primitive, index);
    KyPrimitiveControl* knob = primitive != nullptr ? primitive : Primitive(kKnob);
    float value = 0.0F;
    // The curve needs the value, not the index, so it is read from the knob; if that fails the
    // band keeps its old value.
    if (eq_ != nullptr && knob != nullptr && knob->GetValueAtFloat(index, value) == 0)
        eq_->SetBandValue(band_, role_, value);
}

void OmKyControlKnobCellEq::OnSwitch(KyPrimitiveControl* primitive, uint16_t value)
{
    OmKyControlKnobCell::OnSwitch(primitive, value);
    // A cell of no band (the pre-dynamics switch) leaves the bands alone.
    if (eq_ != nullptr && role_ != kEqRoleNone)
        eq_->SetBandEnabled(band_, value == 1);
}

void OmKyControlKnobCellEq::SetKnobValue(float value)
{
    OmKyControlKnobCell::SetKnobValue(value);
    if (eq_ != nullptr)
        eq_->SetBandValue(band_, role_, value);
}

void OmKyControlKnobCellEq::SetSwitchBool(uint8_t value)
{
    if (!IsLive())
        return;
    OmKyControlKnobCell::SetSwitchBool(value);
    // A band's gain and type cells may both report the same state; the second report just sets it
    // again.
    if (eq_ != nullptr && role_ != kEqRoleNone)
        eq_->SetBandEnabled(band_, value != 0);
}
