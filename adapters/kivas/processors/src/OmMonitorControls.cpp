/*
 * Carries values between the surface and the host for the monitor's knobs and for the switches
 * that have side effects. Host values arrive in OnHostFloat or OnHostBool and are put on the
 * control; surface moves arrive in OnPrimitiveEvent and go out to the host or to the talkback
 * fader. Source and speaker set switches then inform the monitor, whose label and other speaker
 * keys depend on them. The monitor, fader and dim pointers may be null and are checked before use.
 */
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/processors/OmMonitor.h"

void OmKyControlKnob::SetParameters(int32_t parameter, int32_t labelParameter)
{
    parameterId = parameter;
    labelParameter_ = labelParameter;
}

KyPrimitiveControl* OmKyControlKnob::KnobMember(uint32_t index)
{
    KyPrimitiveControl* primitive = nullptr;
    // A nonzero result means that the member could not be fetched. It becomes null here, so
    // callers have a single test to make.
    if (knob_.GetPrimitive(index, primitive) != 0)
        return nullptr;
    return primitive;
}

KyPrimitiveControl* OmKyControlKnob::DisplayMember()
{
    KyPrimitiveControl* primitive = nullptr;
    if (display_.GetPrimitive(0, primitive) != 0)
        return nullptr;
    return primitive;
}

void OmKyControlKnob::RequestValues()
{
    if (!IsLive())
        return;
    OmKyControl::RequestValues();
    // -1 stands for a knob without a label parameter.
    if (labelParameter_ != -1)
        OmKyProcessor::RequestValue(static_cast<uint32_t>(labelParameter_));
}

void OmKyControlKnob::CopyText()
{
    KyPrimitiveControl* shown = DisplayMember();
    KyPrimitiveControl* value = KnobMember(kValue);
    // The display is written only after its member has been initialised, so a value that arrives
    // earlier changes the knob without touching the display.
    if (shown == nullptr || value == nullptr || !shown->IsInitializedByProcessorModeler())
        return;
    tString text;
    if (value->GetCurrentValueString(text, 0) == 0)
        shown->ChangeText(text, 0);
}

void OmKyControlKnob::OnHostFloat(uint32_t, float value)
{
    // The value has to be stored first, because CopyText reads the text that belongs to the knob's
    // current value.
    if (KyPrimitiveControl* knob = KnobMember(kValue))
        knob->SetCurrentValueFloat(value);
    CopyText();
}

void OmKyControlKnob::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t primitiveIndex,
                                       KyPrimitiveControl* primitive, uint16_t value, void*)
{
    if (primitiveIndex != kValue)
        return;
    KyPrimitiveControl* knob = primitive != nullptr ? primitive : KnobMember(kValue);
    float decibels = 0.0F;
    // The event carries a table position, not a level. The position is looked up in the knob's
    // table, and nothing is sent if that fails.
    if (knob == nullptr || knob->GetValueAtFloat(value, decibels) != 0)
        return;
    OmKyProcessor::SendValueFloat(static_cast<uint32_t>(parameterId), decibels);
    CopyText();
}

void OmKyControlKnobTalkbackChannel::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t primitiveIndex,
                                                      KyPrimitiveControl* primitive, uint16_t, void*)
{
    if (primitiveIndex != kValue || fader_ == nullptr)
        return;
    KyPrimitiveControl* knob = primitive != nullptr ? primitive : KnobMember(kValue);
    float level = 0.0F;
    // The level is read from the knob's current value and goes to the fader, not directly to a
    // host parameter.
    if (knob != nullptr && knob->GetCurrentValueFloat(level) == 0)
        fader_->SetLevel(level);
}

void OmKyControlSwitchSpeakerSelect::OnHostBool(uint32_t, uint8_t value)
{
    SetSwitchIndex(value != 0 ? 1 : 0);
}

void OmKyControlSwitchSpeakerSelect::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                                      uint16_t value, void*)
{
    OmKyProcessor::SendValueBool(static_cast<uint32_t>(parameterId), value != 0 ? 1 : 0);
    // Runs for every event, also for value 0, so the other two sets are put back in either case.
    if (monitor_ != nullptr)
        monitor_->ClearOtherSpeakerSets(parameterId);
}

void OmKyControlSwitchSource::SetSource(const std::u16string& name, OmMonitor* monitor)
{
    name_ = name;
    monitor_ = monitor;
}

void OmKyControlSwitchSource::OnHostBool(uint32_t parameter, uint8_t value)
{
    // The switch itself is updated by the base class; the extra step lets the volume label follow
    // sources that are switched on the host side.
    OmKyControlSwitch::OnHostBool(parameter, value);
    if (monitor_ != nullptr)
        monitor_->ShowSource(parameterId, value != 0, name_);
}

void OmKyControlSwitchSource::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                               uint16_t value, void*)
{
    OnSurfaceSwitch(value);
    if (monitor_ != nullptr)
        monitor_->ShowSource(parameterId, value != 0, name_);
}

void OmKyControlSwitchTalkbackChannel::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t,
                                                        KyPrimitiveControl*, uint16_t value, void*)
{
    if (fader_ != nullptr)
        fader_->SetMute(value != 1);
    if (dim_ != nullptr) {
        dim_->SetSwitchIndex(value);
        dim_->OnSurfaceSwitch(value);
    }
}
