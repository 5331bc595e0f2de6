/*
 * Ties one hardware cell, with its knob, touch sensor, switches, LEDs and labels, to host
 * parameters. SetLabels and the Bind methods prepare the primitives first. After that, surface
 * events enter through OnPrimitiveEvent and leave as messages sent by OmKyProcessor, while host
 * messages enter through the OnHost methods and move the primitives without sending anything back.
 * A knob works from a table of numbers or, with the scale OmScale::kText, from texts that are
 * cached here and shown at textIndex_. Linked cells and a duplicate switch are moved directly, so
 * they follow without a host round trip.
 */
#include "adapters/kivas/controls/OmKyControlKnobCell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "OmTableIndex.h"
#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/OmShortenText.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyPrimitiveKinds.h"

namespace {

constexpr int32_t kIntegerTable = 0;
constexpr int32_t kTextTable = 2;
constexpr int32_t kAlgorithmicTable = 5;
// Serves both as the highest index a text knob may take and as the divisor that turns an index
// into a position from 0 to 1.
constexpr uint16_t kLastTextIndex = OmKyControlKnobCell::kTextEntries - 1;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The decimal number the text begins with (white space before it
// skipped): sign, digits, point and exponent; none when the text does not
// begin with one or it is out of a float's range.
std::optional<float> LeadingNumber(const std::u16string& text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    // The characters are copied to plain chars because std::from_chars does not read char16_t. It
    // also rejects a leading plus sign, so that sign is skipped and only a minus is copied.
    std::string number;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        if (text[at] == u'-')
            number += '-';
        ++at;
    }
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" and "."
    // alone are not.
    size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at, ++digits)
        number += static_cast<char>(text[at]);
    if (at < text.size() && text[at] == u'.') {
        number += '.';
        for (++at; at < text.size() && IsDigit(text[at]); ++at, ++digits)
            number += static_cast<char>(text[at]);
    }
    if (digits == 0)
        return std::nullopt;
    // The exponent is built apart and joined on only once a digit is found in it. "12eq" therefore
    // reads as 12 instead of failing on a half exponent.
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        size_t next = at + 1;
        std::string exponent = "e";
        if (next < text.size() && (text[next] == u'-' || text[next] == u'+'))
            exponent += static_cast<char>(text[next++]);
        if (next < text.size() && IsDigit(text[next])) {
            for (; next < text.size() && IsDigit(text[next]); ++next)
                exponent += static_cast<char>(text[next]);
            number += exponent;
        }
    }
    // Parsed as a double and then tested as a float: 1e39 fits the first but not the second, so it
    // gives none.
    double value = 0.0;
    const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
    if (read.ec != std::errc() || !std::isfinite(static_cast<float>(value)))
        return std::nullopt;
    return static_cast<float>(value);
}

// Fills the table with the whole numbers from 0 to states - 1, so an index equals its value: 5
// states give 0 to 4. The count must be at least 1. A primitive that is not a switch gets the
// table but no mode.
void MakeTwoState(KyPrimitiveControl& primitive, int32_t mode, uint16_t states = 2)
{
    primitive.Initialize(kIntegerTable, states);
    primitive.LoadValueTableInterpolatedInt32(0, states - 1);
    if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(&primitive))
        kind->SetSwitchMode(mode);
}

}  // namespace

// Gives null when the lookup reports an error, so callers must test the result before use.
KyPrimitiveControl* OmKyControlKnobCell::Primitive(uint32_t index)
{
    KyPrimitiveControl* primitive = nullptr;
    if (cell_.GetPrimitive(index, primitive) != 0)
        return nullptr;
    return primitive;
}

void OmKyControlKnobCell::SetIndex(uint32_t primitive, uint16_t index)
{
    if (KyPrimitiveControl* p = Primitive(primitive))
        p->SetCurrentIndex(index, 0);
}

// Ring mode 0 is a starting value; a BindKnob call made afterwards replaces it with its own.
void OmKyControlKnobCell::SetLabels(const std::u16string& persistenceId, bool withLabels,
                                    const std::u16string& shortLabel, const std::u16string& mediumLabel,
                                    const std::u16string& longLabel, OmKyProcessor* owner)
{
    cell_.SetPersistenceID(persistenceId);
    if (withLabels)
        LoadLabels(shortLabel, mediumLabel, longLabel);
    if (auto* knob = dynamic_cast<KyPrimitiveKnob*>(Primitive(kKnob)))
        knob->SetPositionRingMode(0);
    processor = owner;
}

void OmKyControlKnobCell::LoadLabels(const std::u16string& shortLabel, const std::u16string& mediumLabel,
                                     const std::u16string& longLabel)
{
    KyPrimitiveControl* labels = Primitive(kLabels);
    // Labels that are already initialized keep their text and table; later texts go through
    // ChangeLabels, which rewrites entry 0 in place.
    if (labels == nullptr || labels->IsInitializedByProcessorModeler())
        return;
    labels->Initialize(kTextTable, 1);
    labels->LoadValueAtStrings48Long(0, shortLabel, mediumLabel, longLabel);
}

void OmKyControlKnobCell::ChangeLabels(const std::u16string& shortLabel, const std::u16string& mediumLabel,
                                       const std::u16string& longLabel)
{
    if (KyPrimitiveControl* labels = Primitive(kLabels))
        labels->ChangeTextStrings48Long(shortLabel, mediumLabel, longLabel, 0);
}

// The first binding wins: a call on a bound cell returns before it changes the table, the ring or
// the hold setting.
void OmKyControlKnobCell::BindKnob(int32_t parameter, int32_t scale, float minimum, float maximum, int32_t ringMode,
                                   bool withSwitch, bool hold)
{
    if (IsBound())
        return;
    parameterId = parameter;
    KyPrimitiveControl* knob = Primitive(kKnob);
    if (knob != nullptr) {
        // A text knob has no numbers to load, so the surface asks for the text of an index when it
        // needs one, and OnKnobEvent answers. Other scales load values that OnKnobIndex later
        // reads back by index.
        if (scale == OmScale::kText)
            knob->Initialize(kAlgorithmicTable, kTextEntries);
        else
            ApplyScale(*knob, scale, minimum, maximum);
    }
    scale_ = scale;
    if (auto* ring = dynamic_cast<KyPrimitiveKnob*>(knob))
        ring->SetPositionRingMode(ringMode);
    // Without this step the touch primitive is not initialized here, and IsTouched reports false
    // for as long as that is so.
    if (withSwitch) {
        if (KyPrimitiveControl* touch = Primitive(kTouch))
            MakeTwoState(*touch, 2);
    }
    // When set, SetKnobValue drops host values while a finger is on the knob, so the host cannot
    // pull it away from the user.
    hold_ = hold;
}

void OmKyControlKnobCell::BindSwitch(int32_t parameter, bool inverted, uint16_t kind, float minimum, float maximum)
{
    // -1 marks a free slot, and each of the three switch bindings keeps its first parameter.
    if (switchParameterId_ != -1)
        return;
    switchParameterId_ = parameter;
    switchInverted_ = inverted;
    switchKind_ = kind;
    // A stepped range that no table can hold is a plain two-state switch.
    uint16_t states = kind == kTwoState ? 2 : WholeNumberCount(minimum, maximum);
    if (states == 0)
        states = 2;
    if (KyPrimitiveControl* primitive = Primitive(kSwitch))
        MakeTwoState(*primitive, 1, states);
}

void OmKyControlKnobCell::BindSecondSwitch(int32_t parameter)
{
    if (secondSwitchParameterId_ != -1)
        return;
    secondSwitchParameterId_ = parameter;
    if (KyPrimitiveControl* primitive = Primitive(kSecondSwitch))
        MakeTwoState(*primitive, 1);
}

// A press on this switch focuses the parameter on the strip and sends no value. The strip is kept
// as a plain pointer and must outlive its use here.
void OmKyControlKnobCell::BindTextSwitch(int32_t parameter, const std::u16string& text, OmStripLink* strip)
{
    if (textSwitchParameterId_ != -1)
        return;
    textSwitchParameterId_ = parameter;
    textSwitchText_ = text;
    strip_ = strip;
    if (KyPrimitiveControl* primitive = Primitive(kTextSwitch))
        MakeTwoState(*primitive, 0);
}

// Moves the switch and its LED without telling the host. The LED knows just off and on, so a
// stepped switch at index 3 lights it with 1.
void OmKyControlKnobCell::SetSwitchState(uint16_t index)
{
    SetIndex(kSwitch, index);
    SetIndex(kSwitchLed, index != 0 ? 1 : 0);
}

void OmKyControlKnobCell::SetIndicatorIndex(uint16_t index)
{
    SetIndex(kIndicator, index);
}

bool OmKyControlKnobCell::IsTouched()
{
    KyPrimitiveControl* touch = Primitive(kTouch);
    if (touch == nullptr || !touch->IsInitializedByProcessorModeler())
        return false;
    uint16_t index = 0;
    return touch->GetCurrentIndex(index) == 0 && index == 1;
}

// The partner shows the same value, so a finger on either cell counts. It asks the partner's
// IsTouched and not its IsTouchHeld, so two cells that are partners of each other do not call back
// and forth without end.
bool OmKyControlKnobCell::IsTouchHeld()
{
    return IsTouched() || (valuePartner_ != nullptr && valuePartner_->IsTouched());
}

// The knob needs two requests, 17 and 19, where a switch needs one. The text switch is left out,
// as it shows no host value.
void OmKyControlKnobCell::RequestValues()
{
    if (!IsLive())
        return;
    if (IsBound()) {
        OmKyProcessor::SendRequest17(static_cast<uint32_t>(parameterId));
        OmKyProcessor::SendRequest19(static_cast<uint32_t>(parameterId));
    }
    if (secondSwitchParameterId_ != -1)
        OmKyProcessor::RequestValue(static_cast<uint32_t>(secondSwitchParameterId_));
    if (switchParameterId_ != -1)
        OmKyProcessor::RequestValue(static_cast<uint32_t>(switchParameterId_));
}

void OmKyControlKnobCell::OnHostBool(uint32_t parameter, uint8_t value)
{
    if (!IsLive())
        return;
    // The test for -1 comes first because an unbound id cast to unsigned would equal parameter
    // 0xFFFFFFFF. If both switches share a parameter, the second one takes the message.
    if (secondSwitchParameterId_ != -1 && parameter == static_cast<uint32_t>(secondSwitchParameterId_))
        SetSecondSwitchBool(value);
    else if (switchParameterId_ != -1 && parameter == static_cast<uint32_t>(switchParameterId_))
        SetSwitchBool(value);
}

// Serves the main switch alone; the number for the knob is taken from the value text in
// OnHostValueText.
void OmKyControlKnobCell::OnHostFloat(uint32_t parameter, float value)
{
    if (IsLive() && switchParameterId_ != -1 && parameter == static_cast<uint32_t>(switchParameterId_))
        SetSwitchValue(value);
}

void OmKyControlKnobCell::ShowAlgorithmicTexts()
{
    if (KyPrimitiveControl* knob = Primitive(kKnob))
        knob->ChangeAlgorithmicTextAtStrings48Long(shortText_, mediumText_, longText_, textIndex_);
}

void OmKyControlKnobCell::OnHostValueText(uint32_t parameter, const std::u16string& text)
{
    if (!IsLive() || !IsBound() || parameter != static_cast<uint32_t>(parameterId))
        return;
    // With a number scale the knob is set from the number at the start of the text: "-6.0 dB" sets
    // it to -6. A text without one leaves the knob where it is.
    if (scale_ != OmScale::kText) {
        if (const std::optional<float> value = LeadingNumber(text))
            SetKnobValue(*value);
        return;
    }
    // All three lengths are kept, not just shown, because OnKnobEvent hands them out again when
    // the surface asks for a text.
    shortText_ = ShortenValueText(text, 4);
    mediumText_ = ShortenValueText(text, 8);
    longText_ = text;
    ShowAlgorithmicTexts();
}

void OmKyControlKnobCell::OnHostPosition(uint32_t, float position)
{
    // A touched text knob keeps its index whatever hold_ says, so the host does not move it under
    // the finger. The finite test is needed because std::clamp passes NaN through, and converting
    // NaN to an integer is undefined.
    if (!IsLive() || scale_ != OmScale::kText || IsTouchHeld() || !std::isfinite(position))
        return;
    // Position 0 gives index 0 and position 1 gives kLastTextIndex; values between are cut down to
    // a whole index, and values outside are held at the ends.
    const float scaled =
        std::clamp(position * static_cast<float>(kLastTextIndex), 0.0F, static_cast<float>(kLastTextIndex));
    textIndex_ = static_cast<uint16_t>(scaled);
    ShowAlgorithmicTexts();
}

void OmKyControlKnobCell::OnPrimitiveEvent(tEVT event, uint32_t, uint32_t, uint32_t, uint32_t primitiveIndex,
                                           KyPrimitiveControl* primitive, uint16_t value, void* request)
{
    // Only the knob is given the event kind; the switches act on the value alone.
    switch (primitiveIndex) {
        case kKnob:
            OnKnobEvent(event, primitive, value, request);
            break;
        case kTouch:
            OnTouchSwitch(primitive, value);
            break;
        case kTextSwitch:
            OnTextSwitch(primitive, value);
            break;
        case kSecondSwitch:
            OnSecondSwitch(primitive, value);
            break;
        case kSwitch:
            OnSwitch(primitive, value);
            break;
        default:
            break;
    }
}

void OmKyControlKnobCell::OnKnobEvent(tEVT event, KyPrimitiveControl* primitive, uint16_t index, void* request)
{
    if (event == kEVT_PRIM_StateChange) {
        // Through the override, so that a kind of cell follows its moves.
        OnKnobIndex(primitive, index);
        return;
    }
    if (event != kEVT_PRIM_SurfaceRequestingAlgorithmicValue || scale_ != OmScale::kText)
        return;
    // The surface may name the wanted index in its request form; without a form, the index of the
    // event itself is used.
    auto* answer = static_cast<KyAlgorithmicValueForm*>(request);
    const uint16_t asked = answer != nullptr ? answer->first16 : index;
    // The index is stored before the host is asked, so that a value text arriving later is shown
    // at the index the surface asked about. Until then the form is answered with the texts cached
    // so far.
    textIndex_ = std::min(asked, kLastTextIndex);
    OmKyProcessor::SendPositionRequest(static_cast<uint32_t>(parameterId),
                                       static_cast<float>(textIndex_) / static_cast<float>(kLastTextIndex));
    if (answer == nullptr)
        return;
    answer->texts = {shortText_, mediumText_, longText_};
    answer->last = 1;
}

void OmKyControlKnobCell::OnKnobIndex(KyPrimitiveControl* primitive, uint16_t index)
{
    // An event may come without its primitive, in which case the cell looks up its own knob.
    KyPrimitiveControl* knob = primitive != nullptr ? primitive : Primitive(kKnob);
    float value = 0.0F;
    // Nothing goes to the host when the table holds no value there.
    if (knob != nullptr && knob->GetValueAtFloat(index, value) == 0)
        OmKyProcessor::SendValueFloat(static_cast<uint32_t>(parameterId), value);
    // The partner receives the index and not the value, so both cells show the same value only if
    // their tables match.
    if (valuePartner_ != nullptr)
        valuePartner_->SetIndex(kKnob, index);
}

void OmKyControlKnobCell::OnTouchSwitch(KyPrimitiveControl*, uint16_t value)
{
    if (value == 0 || value == 1)
        OmKyProcessor::SendTouch(static_cast<uint32_t>(parameterId), value == 1);
}

void OmKyControlKnobCell::OnTextSwitch(KyPrimitiveControl*, uint16_t)
{
    if (strip_ != nullptr)
        strip_->FocusParameter(textSwitchParameterId_, false);
}

// The touch messages enclose the value, so the host sees the press as one complete gesture.
// Inversion applies to a two-state switch alone: pressed on while inverted sends 0. A stepped
// switch sends its index as a float, so index 3 goes out as 3.0.
void OmKyControlKnobCell::OnSwitch(KyPrimitiveControl*, uint16_t value)
{
    const auto parameter = static_cast<uint32_t>(switchParameterId_);
    OmKyProcessor::SendTouch(parameter, true);
    const bool on = value != 0;
    if (switchKind_ == kTwoState)
        OmKyProcessor::SendValueBool(parameter, on != switchInverted_ ? 1 : 0);
    else
        OmKyProcessor::SendValueFloat(parameter, static_cast<float>(value));
    SetIndex(kSwitchLed, on ? 1 : 0);
    OmKyProcessor::SendTouch(parameter, false);
    // Both mirrors are set through calls that send nothing, so one press does not reach the host
    // twice.
    if (duplicateSwitch_ != nullptr)
        duplicateSwitch_->SetSwitchIndex(value);
    if (linkedCell_ != nullptr)
        linkedCell_->SetSwitchState(value);
}

void OmKyControlKnobCell::OnSecondSwitch(KyPrimitiveControl*, uint16_t value)
{
    const auto parameter = static_cast<uint32_t>(secondSwitchParameterId_);
    OmKyProcessor::SendTouch(parameter, true);
    // Only indices 0 and 1 stand for a state; another value changes neither the host nor the LED.
    if (value == 0 || value == 1) {
        OmKyProcessor::SendValueBool(parameter, value);
        SetIndex(kSecondLed, value);
    }
    OmKyProcessor::SendTouch(parameter, false);
}

// Unlike OnKnobIndex, this gives the partner the value itself, so each knob finds the place in its
// own table. The partner is updated even when this cell has no parameter.
void OmKyControlKnobCell::SetKnobValue(float value)
{
    if (hold_ && IsTouchHeld())
        return;
    if (IsBound()) {
        if (KyPrimitiveControl* knob = Primitive(kKnob))
            knob->SetCurrentValueFloat(value);
    }
    if (valuePartner_ != nullptr) {
        if (KyPrimitiveControl* knob = valuePartner_->Primitive(kKnob))
            knob->SetCurrentValueFloat(value);
    }
}

void OmKyControlKnobCell::SetSwitchValue(float value)
{
    const uint16_t state = TableIndexOf(value);
    // The mirrors below are set even when this cell has no switch parameter of its own.
    if (switchParameterId_ != -1)
        SetSwitchState(state);
    if (duplicateSwitch_ != nullptr)
        duplicateSwitch_->SetSwitchIndex(state);
    if (linkedCell_ != nullptr)
        linkedCell_->SetSwitchState(state);
}

// Undoes the inversion made in OnSwitch: with switchInverted_ set, host value 0 becomes state 1
// and any other value becomes state 0.
void OmKyControlKnobCell::SetSwitchBool(uint8_t value)
{
    SetSwitchValue(((value != 0) != switchInverted_) ? 1.0F : 0.0F);
}

void OmKyControlKnobCell::SetSecondSwitchBool(uint8_t value)
{
    if (secondSwitchParameterId_ == -1)
        return;
    SetIndex(kSecondSwitch, value != 0 ? 1 : 0);
    SetIndex(kSecondLed, value != 0 ? 1 : 0);
}
