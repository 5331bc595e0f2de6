/*
 * Runs a single switch with an optional LED in one of three modes: trigger, two-state or stepped.
 * Bind chooses the mode, and that decides both which host messages move the switch and what a
 * press sends. Host updates set the primitive directly and send nothing back. The focus key and
 * the record-arm key reuse the same binding but change one direction: the first acts on a strip
 * when pressed, the second limits the values it receives.
 */
#include "adapters/kivas/controls/OmKyControlSwitch.h"

#include <cmath>

#include "OmTableIndex.h"
#include "client/KyPrimitiveKinds.h"

namespace {

constexpr int32_t kSimpleUserVisibleName = 5;
constexpr int32_t kLedColor = 25;
constexpr int32_t kLayoutName0 = 35;
constexpr int32_t kAttribute57 = 57;
// Set by the surfaces on a focus key that must not open the focus.
constexpr uint32_t kFocusHeld = 62;
constexpr int32_t kIntegerTable = 0;

constexpr uint16_t kRecordArmLayout = 12;

}  // namespace

void OmKyControlSwitch::Bind(int32_t switchMode, int32_t parameter, uint16_t triggerType, uint32_t controlId,
                             const std::u16string& name, int32_t layoutCode, int32_t ledColor, bool attribute57,
                             bool ledOverride, uint16_t stateCount, OmKyProcessor* owner)
{
    // Stored before the primitive is looked up, so the parameter is set even when the state
    // primitive is missing and the rest of the binding is skipped.
    parameterId = parameter;
    triggerType_ = triggerType;
    KyPrimitiveControl* state = nullptr;
    if (switch_.GetPrimitive(0, state) != 0 || state == nullptr)
        return;
    switchMode_ = switchMode;
    if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(state))
        kind->SetSwitchMode(switchMode);
    switch_.SetId(controlId);
    // The name also serves as the persistence id, so a switch bound without a name gets neither.
    if (!name.empty()) {
        switch_.SetAttributeInt32String(kSimpleUserVisibleName, name, 0);
        switch_.SetPersistenceID(name);
    }
    // -1 stands for no layout here and for no LED colour below; the control then keeps what it
    // has.
    if (layoutCode != -1)
        switch_.SetAttributeInt32Int32(kLayoutName0, layoutCode, 0);
    // A count of 0 leaves the table alone. Otherwise index and value are equal: 2 states give 0
    // and 1.
    if (stateCount != 0) {
        state->Initialize(kIntegerTable, stateCount);
        state->LoadValueTableInterpolatedInt32(0, stateCount - 1);
    }
    KyPrimitiveControl* led = nullptr;
    // The LED is primitive 1 and may be absent; the switch still works, and just the LED
    // attributes are skipped.
    const bool hasLed = switch_.GetPrimitive(1, led) == 0 && led != nullptr;
    if (ledColor != -1 && hasLed)
        led->SetAttributeInt32Int32(kLedColor, ledColor, 0);
    if (attribute57) {
        state->SetAttributeInt32Int32(kAttribute57, 1, 0);
        if (hasLed)
            led->SetAttributeInt32Int32(kAttribute57, 1, 0);
    }
    if (ledOverride)
        switch_.SetLedOverride(true);
    processor = owner;
}

void OmKyControlSwitch::OnHostBool(uint32_t, uint8_t value)
{
    // The mode filters host messages: a two-state switch takes bools, a stepped one takes floats,
    // and a trigger has no state for either to change.
    if (switchMode_ == kTwoState)
        SetSwitchIndex(value != 0 ? 1 : 0);
}

void OmKyControlSwitch::OnHostFloat(uint32_t, float value)
{
    if (switchMode_ == kStepped)
        SetSwitchIndex(TableIndexOf(value));
}

// Reduced to 0 or 1 and handled as a bool, so a byte of 7 switches on.
void OmKyControlSwitch::OnHostByte(uint32_t parameter, uint8_t value)
{
    OnHostBool(parameter, value != 0 ? 1 : 0);
}

void OmKyControlSwitch::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                         uint16_t value, void*)
{
    OnSurfaceSwitch(value);
}

void OmKyControlSwitch::SetSwitchIndex(uint16_t index)
{
    KyPrimitiveControl* state = nullptr;
    // Nothing is moved before the control is live, and an index set earlier is not remembered.
    if (IsLive() && switch_.GetPrimitive(0, state) == 0 && state != nullptr)
        state->SetCurrentIndex(index, 0);
}

void OmKyControlSwitch::SetLedIndex(uint16_t index)
{
    KyPrimitiveControl* led = nullptr;
    if (IsLive() && switch_.GetPrimitive(1, led) == 0 && led != nullptr)
        led->SetCurrentIndex(index, 0);
}

void OmKyControlSwitch::OnSurfaceSwitch(uint16_t value)
{
    const auto id = static_cast<uint32_t>(parameterId);
    switch (switchMode_) {
        case kTrigger:
            // A trigger carries no value, so the message holds the type alone, has no touch
            // messages around it, and does not depend on the switch index.
            OmKyProcessor::SendValueTrigger(id, triggerType_);
            break;
        case kTwoState:
            // Touch on and touch off enclose the value so that the host sees a complete gesture;
            // the order matters.
            OmKyProcessor::SendTouch(id, true);
            OmKyProcessor::SendValueBool(id, value != 0 ? 1 : 0);
            OmKyProcessor::SendTouch(id, false);
            break;
        case kStepped:
            OmKyProcessor::SendTouch(id, true);
            OmKyProcessor::SendValueFloat(id, static_cast<float>(value));
            OmKyProcessor::SendTouch(id, false);
            break;
        default:
            break;
    }
}

void OmKyControlSwitchFocus::BindFocus(int32_t parameter, uint32_t controlId, int32_t layoutCode, bool opensFocus,
                                       OmKyProcessor* owner, OmStripLink* strip)
{
    // Bound as a trigger, but the override of OnPrimitiveEvent below replaces the sending, so a
    // press works on the strip and sends no trigger.
    Bind(kTrigger, parameter, 1, controlId, {}, layoutCode, -1, false, false, 2, owner);
    opensFocus_ = opensFocus;
    strip_ = strip;
}

void OmKyControlSwitchFocus::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t,
                                              KyPrimitiveControl* primitive, uint16_t, void*)
{
    // With opensFocus_ set the key focuses its parameter unless the surface marks it as held. A
    // missing primitive or a failed read counts as not held. Without opensFocus_ the key releases
    // the focus instead.
    if (strip_ != nullptr && opensFocus_) {
        int32_t held = 0;
        if (primitive == nullptr || primitive->GetAttributeUint32Int32(kFocusHeld, held) != 0)
            held = 0;
        if (held == 0)
            strip_->FocusParameter(parameterId, true);
    } else if (strip_ != nullptr) {
        strip_->ReleaseFocus();
    }
    // The key always returns to off.
    if (primitive != nullptr)
        primitive->SetCurrentIndex(0, 0);
}

void OmKyControlSwitchRecordArm::BindRecordArm(int32_t parameter, uint32_t controlId)
{
    Bind(kStepped, parameter, 2, controlId, {}, kRecordArmLayout, -1, false, false, 2, nullptr);
}

void OmKyControlSwitchRecordArm::OnHostFloat(uint32_t parameter, float value)
{
    // Negative values are raised to 0 before they are turned into a table index: -1 shows as off.
    OmKyControlSwitch::OnHostFloat(parameter, value < 0.0F ? 0.0F : value);
}
