/*
 * Joins one fader control's slider, touch, mute key and mute LED to a gain and a mute parameter of
 * the host. BindFader sets up the control and its owner, then BindGain and BindMute each attach a
 * parameter, once. Host values are shown on the primitives, and surface events are sent to the
 * host; both paths also inform the talkback monitor when one is set. SetMute and SetLevel write to
 * the host and the surface in one go.
 */
#include "adapters/kivas/controls/OmKyControlFader.h"

#include "adapters/kivas/controls/OmFaderTable.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"

namespace {

constexpr int32_t kLayoutName0 = 35;
constexpr int32_t kIntegerTable = 0;
constexpr int32_t kTwoState = 1;
constexpr int32_t kStepped = 2;

// A two-state switch primitive with its mode and name.
void MakeSwitch(KyPrimitiveControl& primitive, int32_t mode, const char16_t* name)
{
    primitive.Initialize(kIntegerTable, 2);
    primitive.LoadValueTableInterpolatedInt32(0, 1);
    if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(&primitive))
        kind->SetSwitchMode(mode);
    primitive.SetPersistenceID(name);
}

}  // namespace

void OmKyControlFader::BindFader(uint32_t controlId, int32_t layoutCode, OmKyProcessor* owner, OmStripLink* strip)
{
    if (published_)
        return;
    fader_.SetId(controlId);
    fader_.SetAttributeInt32Int32(kLayoutName0, layoutCode, 0);
    fader_.SetPersistenceID(u"Om-Fader");
    published_ = true;
    strip_ = strip;
    processor = owner;
}

void OmKyControlFader::BindGain(int32_t parameter)
{
    if (IsBound())
        return;
    KyPrimitiveControl* slider = nullptr;
    if (fader_.GetPrimitive(kSlider, slider) == 0 && slider != nullptr) {
        slider->SetPersistenceID(u"Om-Slider");
        KyTableManager* manager = KyTableManager::GetInstance();
        KyPrimitiveTable* table = nullptr;
        // The table is looked up by name, so CreateFaderTable has to have registered it earlier;
        // if it is not found, the slider gets no alternate table and the binding still goes on.
        if (manager != nullptr && manager->GetTableByName(kFaderTableName, table) == 0 && table != nullptr)
            slider->SetAlternateTable(*table);
    }
    KyPrimitiveControl* touch = nullptr;
    if (fader_.GetPrimitive(kTouch, touch) == 0 && touch != nullptr)
        MakeSwitch(*touch, kStepped, u"Om-FaderTouch");
    parameterId = parameter;
}

// Mute has its own guard, so it can be bound before, after or without the gain; -1 means not
// bound.
void OmKyControlFader::BindMute(int32_t parameter)
{
    if (muteParameterId_ != -1)
        return;
    KyPrimitiveControl* key = nullptr;
    if (fader_.GetPrimitive(kMuteSwitch, key) == 0 && key != nullptr)
        MakeSwitch(*key, kTwoState, u"Om-MuteSwitch");
    KyPrimitiveControl* led = nullptr;
    if (fader_.GetPrimitive(kMuteLed, led) == 0 && led != nullptr)
        led->SetPersistenceID(u"Om-MuteLed");
    muteParameterId_ = parameter;
}

void OmKyControlFader::SetIndex(uint32_t primitiveIndex, uint16_t index)
{
    KyPrimitiveControl* primitive = nullptr;
    if (fader_.GetPrimitive(primitiveIndex, primitive) == 0 && primitive != nullptr)
        primitive->SetCurrentIndex(index, 0);
}

void OmKyControlFader::ShowMute(bool on)
{
    SetIndex(kMuteSwitch, on ? 1 : 0);
    SetIndex(kMuteLed, on ? 1 : 0);
}

// Does not tell the talkback monitor, unlike a mute that comes from the host or the key.
void OmKyControlFader::SetMute(bool on)
{
    OmKyProcessor::SendValueBool(static_cast<uint32_t>(muteParameterId_), on ? 1 : 0);
    ShowMute(on);
}

void OmKyControlFader::SetLevel(float decibels)
{
    OmKyProcessor::SendValueFloat(static_cast<uint32_t>(parameterId), decibels);
    KyPrimitiveControl* slider = nullptr;
    if (fader_.GetPrimitive(kSlider, slider) == 0 && slider != nullptr)
        slider->SetCurrentValueFloat(decibels);
}

// Liveness gates both requests, and each parameter is asked for only when bound, so a fader with
// only a mute still refreshes.
void OmKyControlFader::RequestValues()
{
    if (!IsLive())
        return;
    if (IsBound())
        OmKyProcessor::RequestValue(static_cast<uint32_t>(parameterId));
    if (muteParameterId_ != -1)
        OmKyProcessor::RequestValue(static_cast<uint32_t>(muteParameterId_));
}

void OmKyControlFader::OnHostBool(uint32_t parameter, uint8_t value)
{
    if (muteParameterId_ == -1 || parameter != static_cast<uint32_t>(muteParameterId_))
        return;
    ShowMute(value != 0);
    // The meaning flips for the monitor: host value 0, not muted, is passed on as talkback state
    // true.
    if (talkbackMonitor_ != nullptr)
        talkbackMonitor_->FollowTalkbackState(value == 0);
}

void OmKyControlFader::OnHostFloat(uint32_t parameter, float value)
{
    if (!IsLive() || !IsBound() || parameter != static_cast<uint32_t>(parameterId))
        return;
    KyPrimitiveControl* slider = nullptr;
    if (fader_.GetPrimitive(kSlider, slider) == 0 && slider != nullptr)
        slider->SetCurrentValueFloat(value);
    if (talkbackMonitor_ != nullptr)
        talkbackMonitor_->FollowTalkbackLevel(value);
}

void OmKyControlFader::OnHostNameText(uint32_t parameter, const std::u16string& text)
{
    if (IsBound() && parameter == static_cast<uint32_t>(parameterId) && strip_ != nullptr)
        strip_->OnNameText(text);
}

// An event without a primitive falls back on the fader's own slider. The index becomes decibels
// through the slider's table: with the shared fader table, index 80 lies halfway between the knots
// 32 (-72) and 128 (-40) and sends -56 dB, and index 0 sends -144.5 dB, a mute entry.
void OmKyControlFader::OnSlider(KyPrimitiveControl* primitive, uint16_t index)
{
    KyPrimitiveControl* slider = primitive;
    if (slider == nullptr && (fader_.GetPrimitive(kSlider, slider) != 0 || slider == nullptr))
        return;
    // Nothing goes to the host when the table holds no value there.
    float decibels = 0.0F;
    if (slider->GetValueAtFloat(index, decibels) != 0)
        return;
    OmKyProcessor::SendValueFloat(static_cast<uint32_t>(parameterId), decibels);
    if (talkbackMonitor_ != nullptr)
        talkbackMonitor_->FollowTalkbackLevel(decibels);
}

void OmKyControlFader::OnMuteKey(uint16_t value)
{
    const auto mute = static_cast<uint32_t>(muteParameterId_);
    // The value goes out between touch on and touch off, forming one complete gesture, and only 0
    // and 1 are sent. The LED alone is set here, whereas ShowMute sets the key as well.
    OmKyProcessor::SendTouch(mute, true);
    if (value == 0 || value == 1) {
        OmKyProcessor::SendValueBool(mute, value);
        SetIndex(kMuteLed, value);
    }
    OmKyProcessor::SendTouch(mute, false);
    if (talkbackMonitor_ != nullptr)
        talkbackMonitor_->FollowTalkbackState(value != 1);
}

void OmKyControlFader::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t primitiveIndex,
                                        KyPrimitiveControl* primitive, uint16_t value, void*)
{
    // The value is a table index for the slider but a state for touch and mute, where 1 means
    // touched or muted.
    switch (primitiveIndex) {
        case kSlider:
            OnSlider(primitive, value);
            break;
        case kTouch:
            if (value == 0 || value == 1)
                OmKyProcessor::SendTouch(static_cast<uint32_t>(parameterId), value == 1);
            break;
        case kMuteSwitch:
            OnMuteKey(value);
            break;
        default:
            break;
    }
}
