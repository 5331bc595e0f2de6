// The fader strip's display items: what the views and the personalities
// read of the strip and how they act on it.
#include <cmath>
#include <cstdint>

#include "CSectionPersonality.h"
#include "KnobItemRoles.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"

namespace {

// Texts in the length the strip displays show.
constexpr int32_t kDisplayLength = 2;
// The meter primitives: two rows of eight levels, then eight indexes; the
// peak indicator.
constexpr int32_t kMeterRow = 8;
// Follows the two level rows, 2 * 8 = 16, so index 3 of the meter index item reads primitive 19.
constexpr int32_t kFirstMeterIndexPrimitive = 16;
constexpr uint32_t kMeterPeakPrimitive = 25;
// Answered in place of a level when the index is out of range or the primitive is absent, cannot
// be read or holds no finite number.
constexpr int32_t kMeterUnreadable = -120;
// The multi-meter's attribute that says it is ready.
constexpr uint32_t kAttrMeterReadyKey = 54;
// The strip's attribute of the channel's colour.
constexpr uint32_t kAttrColour = 45;
// A personality's context mode in which it shows knob sets.
constexpr int32_t kContextKnobSets = 1;
// The flags by which the views say the fader or a knob is touched.
constexpr uint32_t kFaderTouchedFlag = 0x2000;
constexpr uint32_t kKnobTouchedFlag = 0x1000;
// Knob roles of the name and fader texts for a knob-set personality, and
// of the name text while the fader is touched.
constexpr int32_t kRoleNameText = 7;
constexpr int32_t kRoleTouchedNameText = 0;
constexpr int32_t kRoleFaderText = 6;
// The knob role of items 20 to 28.
constexpr int32_t kKnobRoles[] = {0, 1, 2, 3, 8, 4, 5, 7, 6};
// What items 21 and 23 answer without a personality to ask.
constexpr int32_t kKnobSetRows = 2;
constexpr int32_t kNoKnobSetItem23 = 7;
// Item 22 for a knob-set personality: the fader position in 0 .. 255.
constexpr int32_t kKnobSetFaderScale = 255;
// A momentary switch's mode.
constexpr int32_t kMomentary = 3;

// The null test comes first, so callers may pass a null personality and get false. The delegate is
// asked only when the personality shows knob sets, and with the index as the caller gave it, not
// the local channel.
bool IsKnobSetPersonality(CSectionPersonality* personality, int32_t index)
{
    return personality != nullptr && personality->ShowsKnobSets() &&
           personality->CallDelegateIfAccepted(0, index) == kContextKnobSets;
}

// There is no range test here, so callers must pass an item from 20 to 28. Item 24, for example,
// takes entry 4 of the table, which is role 8.
int32_t KnobRoleOfItem(int32_t item)
{
    return kKnobRoles[item - CKySurfaceQV2ChanStripFader::kFirstKnobItem];
}

}  // namespace

// A null primitive and a failed read both give 0, so callers cannot tell them from a true index of
// 0.
int32_t CKySurfaceQV2ChanStripFader::IndexOf(KyPrimitiveControl* primitive)
{
    uint16_t index = 0;
    if (primitive == nullptr || primitive->GetCurrentIndex(index) != 0)
        return 0;
    return index;
}

// The argument counts through both meter rows: 0 to 7 is the first and 8 to 15 the second.
int32_t CKySurfaceQV2ChanStripFader::MeterLevel(int32_t p)
{
    KyPrimitiveControl* meter = nullptr;
    float level = 0;
    // The order matters: the range is tested before the cast to unsigned, and the pointer before
    // it is used. NaN and infinity are refused because converting them to an integer is undefined.
    if (p < 0 || p >= int32_t(kMeterLevelPrimitives) || multiMeter_.GetPrimitive(uint32_t(p), meter) != 0 ||
        meter == nullptr || meter->GetCurrentValueFloat(level) != 0 || !std::isfinite(level))
        return kMeterUnreadable;
    // The level is bounded before the cast, which then drops the fraction towards zero: a bounded
    // -12.7 becomes -12.
    return static_cast<int32_t>(BoundMeterLevel(level));
}

tString CKySurfaceQV2ChanStripFader::FaderText()
{
    tString text;
    if (faderValue_ != nullptr)
        faderValue_->GetCurrentValueString(text, kDisplayLength);
    return text;
}

// A strip that is not attached answers 0 for every item, the meter levels included; they give the
// unreadable level only once the strip is attached.
int32_t CKySurfaceQV2ChanStripFader::GetItemValue(int32_t item, int32_t index, uint32_t /*flags*/,
                                                  CSectionPersonality* personality, int32_t mode)
{
    if (!IsAttached())
        return 0;
    switch (item) {
        case kItemFaderSwitch:
        case 1:
        case 2:
            // The item number doubles as the slot number here.
            return IndexOf(slots_[size_t(item)].led);
        case kItemSelect:
            return IsSelected() ? 1 : 0;
        case kItemMeterLevel:
            // The row limit is tested here as well as in MeterLevel, since index 8 would otherwise
            // pass there and read the first level of the second row.
            return index >= 0 && index < kMeterRow ? MeterLevel(index) : kMeterUnreadable;
        case kItemSecondMeterLevel:
            // Index 3 becomes primitive 3 + 8 = 11.
            return index >= 0 && index < kMeterRow ? MeterLevel(index + kMeterRow) : kMeterUnreadable;
        case kItemMeterIndex: {
            KyPrimitiveControl* meter = nullptr;
            if (index < 0 || index >= kMeterRow ||
                multiMeter_.GetPrimitive(uint32_t(index + kFirstMeterIndexPrimitive), meter) != 0)
                return 0;
            return IndexOf(meter);
        }
        case kItemMeterScale:
        case kItemMeterAttribute: {
            int32_t value = 0;
            // The two items share one read and differ only in the key.
            const uint32_t key = item == kItemMeterScale ? uint32_t(kAttrMeterScale) : kAttrMeterReadyKey;
            return multiMeter_.GetAttributeUint32Int32(key, value) == 0 ? value : 0;
        }
        case kItemMeterPeak: {
            KyPrimitiveControl* peak = nullptr;
            return multiMeter_.GetPrimitive(kMeterPeakPrimitive, peak) == 0 ? IndexOf(peak) : 0;
        }
        case kItemAttention: {
            CSectionNode* node = GetNode();
            return node != nullptr && node->IsAttentionStrip(*this) ? 1 : 0;
        }
        case kItemChannelColor: {
            int32_t colour = 0;
            return GetAttributeUint32Int32(kAttrColour, colour) == 0 ? colour : 0;
        }
        case kItemAutomation:
            return GetAutomationMode();
        case kItemMeterUserData: {
            int32_t value = 0;
            void* data = nullptr;
            return multiMeter_.GetUserData(value, data) == 0 ? value : 0;
        }
        default:
            // Items 20, 27 and 28 also come through here but get 0 from KnobItemValue; they carry
            // texts, which GetItemText serves.
            if (item >= kFirstKnobItem && item <= kLastKnobItem)
                return KnobItemValue(item, index, personality, mode);
            return 0;
    }
}

int32_t CKySurfaceQV2ChanStripFader::KnobItemValue(int32_t item, int32_t index, CSectionPersonality* personality,
                                                   int32_t mode)
{
    // The personality's mode is asked with the raw index, while the knob values below use the
    // channel that LocalStrip gives. Without a node the two are the same.
    const bool knobSets = IsKnobSetPersonality(personality, index);
    const bool managed = KnobSetManager() != nullptr;
    CSectionNode* node = GetNode();
    const int32_t channel = node != nullptr ? LocalStrip(*node, personality, index) : index;
    const int32_t role = KnobRoleOfItem(item);
    switch (item) {
        case 21:
            // Tested before the manager, so a knob-set personality gets its answer even when there
            // is no knob set manager.
            if (knobSets)
                return kKnobSetRows;
            return managed && personality != nullptr ? personality->GetKnobValue(role, channel, mode) : 0;
        case 22:
            // Multiplying before dividing keeps the precision that an integer division would lose;
            // a fader at half of full scale gives 127.
            if (knobSets)
                return GetFaderPosition() * kKnobSetFaderScale / kFaderFullScale;
            return managed && personality != nullptr ? personality->GetKnobValue(role, channel, mode) : 0;
        case 23:
        case 24:
        case 25:
        case 26:
            if (managed && personality != nullptr)
                return personality->GetKnobValue(role, channel, mode);
            // Reached without a manager or a personality: item 23 then answers 7, and items 24 to
            // 26 answer 0.
            return item == 23 ? kNoKnobSetItem23 : 0;
        default:
            return 0;
    }
}

tString CKySurfaceQV2ChanStripFader::GetItemText(int32_t item, int32_t index, uint32_t flags,
                                                 CSectionPersonality* personality, int32_t mode)
{
    if (!IsAttached())
        return {};
    CSectionNode* node = GetNode();
    const int32_t channel = node != nullptr ? LocalStrip(*node, personality, index) : index;
    switch (item) {
        case kItemName:
            // For a knob-set personality the name comes from a knob role, 0 while the fader is
            // touched and 7 otherwise. The caller's mode is not passed on; these texts are asked
            // with mode 0.
            if (IsKnobSetPersonality(personality, index))
                return personality->GetKnobText((flags & kFaderTouchedFlag) != 0 ? kRoleTouchedNameText : kRoleNameText,
                                                channel, 0);
            return GetNameText();
        case kItemLowerText: {
            tString text;
            if (lowerTextPrimitive_ != nullptr)
                lowerTextPrimitive_->GetCurrentValueString(text, kDisplayLength);
            return text;
        }
        case kItemFaderValue:
            if (IsKnobSetPersonality(personality, index))
                return personality->GetKnobText(kRoleFaderText, channel, 0);
            return FaderText();
        case 20:
        case 27:
        case 28:
            return KnobItemText(item, index, flags, personality, mode);
        default:
            return {};
    }
}

tString CKySurfaceQV2ChanStripFader::KnobItemText(int32_t item, int32_t index, uint32_t flags,
                                                  CSectionPersonality* personality, int32_t mode)
{
    // Unlike the name and fader texts, these stay empty without a knob set manager, even for a
    // knob-set personality.
    if (KnobSetManager() == nullptr)
        return {};
    // Item 20 gives the fader text at all times. Items 27 and 28 give the strip's name and change
    // to the fader text while the knob touched flag is set.
    if (IsKnobSetPersonality(personality, index))
        return item == 20 || (flags & kKnobTouchedFlag) != 0 ? FaderText() : GetNameText();
    // A null personality also fails the knob-set test above, so it has to be caught before the
    // call below.
    if (personality == nullptr)
        return {};
    CSectionNode* node = GetNode();
    const int32_t channel = node != nullptr ? LocalStrip(*node, personality, index) : index;
    return personality->GetKnobText(KnobRoleOfItem(item), channel, mode);
}

// The action is handed on as a posted call that RunItemAction carries out. The arguments are
// captured by value, but the strip only by pointer, so it must still exist when the call runs.
void CKySurfaceQV2ChanStripFader::DoItemAction(int32_t item, int32_t index, uint32_t flags,
                                               CSectionPersonality* /*personality*/, int32_t value)
{
    KyScopedLock held(lock_);
    PostSectionCall([this, item, index, flags, value] { RunItemAction(item, index, flags, value); });
}

void CKySurfaceQV2ChanStripFader::RunItemAction(int32_t item, int32_t index, uint32_t flags, int32_t value)
{
    if (item >= kItemFaderSwitch && item <= kItemSelect && (flags & kItemKeyPress) != 0) {
        // The release is ignored because the press alone does the whole action; acting on both
        // would toggle the switch twice.
        if (value == 0)
            return;
        // A key press: a momentary switch goes down and up; any other
        // toggles (the select item keeps the value it was given).
        const int slot = item == kItemSelect ? kSelectSwitchId : item;
        // The select item's slot is found by its switch id, not its item number. An empty slot, or
        // a primitive of another kind, gives null here and is treated as not momentary.
        auto* button = dynamic_cast<KyPrimitiveSwitch*>(slots_[size_t(slot)].state);
        int32_t switchMode = -1;
        if (button != nullptr && button->GetSwitchMode(switchMode) == 0 && switchMode == kMomentary) {
            // Down must go before up, so that the switch ends released.
            RunSwitchItem(item, 1);
            RunSwitchItem(item, 0);
            return;
        }
        // The other switches go to 0 only from index 1. Any other index, or one that cannot be
        // read, sends 1.
        if (item == kItemSelect)
            RunSwitchItem(item, value);
        else
            RunSwitchItem(item, IndexOf(slots_[size_t(slot)].state) != 1 ? 1 : 0);
        return;
    }
    // Without the key press flag the switch items pass their value on unchanged, so a press and
    // its release arrive as two actions.
    switch (item) {
        case kItemFaderSwitch:
        case 1:
        case 2:
        case kItemSelect:
            RunSwitchItem(item, value);
            break;
        case kItemJoystickTouch:
            if (index >= 0 && index < int32_t(joystickTouches_.size()))
                if (KyPrimitiveControl* touch = Sendable(joystickTouches_[size_t(index)])) {
                    // The touch state is sent for press and release alike, but only a press may go
                    // on to select the strip, and only if the node selects by touch.
                    touch->RequestToChangeIndex(value != 0 ? 1 : 0);
                    CSectionNode* node = GetNode();
                    if (value != 0 && node != nullptr && node->SelectViaTouch())
                        Select();
                }
            break;
        case kItemAttention:
            // The value is not looked at: any action on this item asks the node for attention on
            // this strip.
            if (CSectionNode* node = GetNode())
                node->PostSetAttentionStrip(GetStripIndex());
            break;
        default:
            break;
    }
}

void CKySurfaceQV2ChanStripFader::RunSwitchItem(int32_t item, int32_t value)
{
    if (item == kItemSelect) {
        // Select goes through the strip's own switch handling instead of a request to the
        // primitive, and any value other than 0 counts as pressed.
        OnStripSwitch(-1, kSelectSwitchId, value != 0);
        return;
    }
    // Checked before the cast to 16 bits, which would turn 65536 into 0.
    if (value < 0 || value > UINT16_MAX)
        return;
    if (KyPrimitiveControl* state = Sendable(slots_[size_t(item)].state))
        state->RequestToChangeIndex(uint16_t(value));
}

// Only the name can be written; a text for any other item is dropped without notice.
void CKySurfaceQV2ChanStripFader::SetItemText(int32_t item, const tString& text)
{
    if (item == kItemName)
        if (KyPrimitiveControl* name = Sendable(namePrimitive_))
            name->ChangeText(text, 0);
}

// The counter belongs to the caller and moves on only when the meter took the number, so a failure
// leaves no gap. Starting at 4, success stores 4 and leaves 5, while failure leaves 4 for the next
// call. GetItemValue reads the number back through the meter user data item.
void CKySurfaceQV2ChanStripFader::NumberMeters(int32_t& next)
{
    if (multiMeter_.SetUserData(next, nullptr) == 0)
        ++next;
}
