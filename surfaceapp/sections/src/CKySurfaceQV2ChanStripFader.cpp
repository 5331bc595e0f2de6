/*
 * Gives the channel strip its fader, joystick, multi-meter, LEDs and switches, and carries state
 * both ways. Hardware moves become index requests on primitives fetched in the constructor, and
 * Sendable withholds a primitive while the strip is frozen. Application changes arrive in
 * OnPrimitiveCallback, which holds the section lock and posts the work that lights LEDs or tells
 * listeners. SetSwitchLed is the centre of selection: it can darken the strip selected before,
 * record the new one, drive the channels' LEDs and move attention and bank. RefreshStrip sends the
 * whole picture again from the primitives.
 */
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "KnobItemRoles.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "platform/KyHopStamp.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"

namespace {

// Layout codes.
constexpr int32_t kLayoutFader = 6;
constexpr int32_t kLayoutJoystick = 56;
constexpr int32_t kLayoutMultiMeter = 63;
// id names both the library control and the LED that SetLedOutput drives; a row's place in kLeds
// is its index in ledPrimitives_.
struct LedSpec {
    uint32_t id;
    int32_t layout;
};
constexpr LedSpec kLeds[] = {{15, 17}, {16, 16}, {20, 18}, {21, 19}, {22, 20}};
// slot is the place in slots_ that holds the switch's primitives: control 23 uses slot 6, the
// others a slot equal to their id. Slot 0 has no row, since the fader's own primitives 7 and 8
// fill it.
struct SwitchSpec {
    uint32_t id;
    int32_t layout;
    int slot;
};
constexpr SwitchSpec kSwitches[] = {{1, 9, 1}, {2, 12, 2}, {3, 0, 3}, {4, 10, 4}, {5, 60, 5}, {23, 14, 6}};

// Fader primitives.
constexpr uint32_t kFaderValuePrimitive = 0;
constexpr uint32_t kFaderTouchPrimitive = 1;
constexpr uint32_t kFaderSwitchPrimitive = 7;
constexpr uint32_t kFaderSwitchLedPrimitive = 8;
// The fader's primitive that lights switch 3's LED.
constexpr uint32_t kFaderThirdLedPrimitive = 10;
constexpr uint32_t kJoystickTouchPrimitives[] = {2, 3};
// The command a touch primitive receives once fetched.
constexpr uint32_t kTouchCommand = 1;
// Value type of a floating-point table.
constexpr int32_t kFloatTable = 1;
// The automation modes in the order the automation switch steps through.
constexpr uint16_t kAutomationModes = 4;
constexpr uint32_t kSwitchLedPrimitive = 1;
constexpr uint32_t kAutomationSlot = 6;
// The focus indicator's state by which the application asks for the
// attention.
constexpr uint16_t kFocusRequested = 2;
// GetSwitchMode's which to a switch slot.
constexpr int kSlotOfWhich[] = {0, 1, 2, 4};
constexpr tERR kUnreadable = 1;
// Meter levels in dB, and how attribute 55 chooses to bound them.
constexpr float kMeterFloor = -120.0F;
constexpr float kMeterCeiling = 0.0F;
constexpr float kMeterSilence = -200.0F;
constexpr int32_t kMeterUnbounded = 1;
constexpr int32_t kMeterZeroIsSilence = 2;
// The multi-meter's primitives after its 16 levels: the 8 meter indexes,
// and the peak.
constexpr uint32_t kMeterIndexPrimitives = 8;
constexpr uint32_t kMeterPeakPrimitive = 25;
// The application's knob-page switches (10001 to 10016) and their second
// switches (10017 to 10032); the primitive by which a page switch reports
// its press.
constexpr uint32_t kFirstPageSwitchId = 10001;
constexpr uint32_t kFirstSecondSwitchId = 10017;
constexpr uint32_t kLastSecondSwitchId = 10032;
constexpr uint32_t kPageSwitchPressPrimitive = 1;
// A second switch's role while the knob sets are the strip's own.
constexpr int32_t kSecondSwitchRole = 26;

// The knob page a page switch (its offset from the first) selects.
int32_t KnobPageOfSwitch(uint32_t offset)
{
    // Switch 10001 has offset 0 and selects page 1, 10002 selects page 0 and 10004 page 5. Offsets
    // from 8 on have no entry and select page 3.
    constexpr int32_t kPages[] = {1, 0, 2, 5, 4, 3, 6, 7};
    constexpr int32_t kOtherPage = 3;
    return offset < std::size(kPages) ? kPages[offset] : kOtherPage;
}

void SendTouchCommand(KyPrimitiveControl* primitive)
{
    if (primitive != nullptr)
        primitive->KyPrimitiveControlCommand(kTouchCommand, 0, 0, nullptr, nullptr, nullptr);
}

}  // namespace

// Scales ticks by the table size and keeps the part below a whole step for the next call. With 100
// ticks per step as an example, size 50 and 3 ticks give 150: 1 step, 50 kept. The same turn again
// gives 1 step plus 50 + 50 = 100 carried, so 2 steps and 0 kept. Division truncates toward zero,
// so a backward turn from 0 leaves a negative rest.
int32_t CFaderTickAccumulator::Steps(uint32_t size, int32_t ticks)
{
    const int64_t p = static_cast<int64_t>(size) * ticks;
    int32_t before = remainder_.load();
    int64_t carried = 0;
    // A failed exchange loads the value another thread stored into before, and the sum is made
    // anew from it, so no rest is lost when calls overlap.
    do {
        carried = before + p % kTicksPerStep;
    } while (!remainder_.compare_exchange_weak(before, static_cast<int32_t>(carried % kTicksPerStep)));
    // The sum is made in 64 bits and bounded last, so a huge product ends at the int32_t limits
    // instead of wrapping.
    const int64_t steps = p / kTicksPerStep + carried / kTicksPerStep;
    return static_cast<int32_t>(
        std::clamp<int64_t>(steps, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

CFaderTickAccumulator& CFaderTickAccumulator::Shared()
{
    // The strips share this rest for turns that come without an acceleration record, as
    // AdjustFader shows.
    static CFaderTickAccumulator shared;
    return shared;
}

CKySurfaceQV2ChanStripFader::CKySurfaceQV2ChanStripFader(std::shared_ptr<KyProcessorBrowser> processor,
                                                         tString processorId, CSectionNode* node, tString channelType)
    : CKySurfaceQV2ChanStrip(std::move(processor), std::move(processorId), node, std::move(channelType))
{
    AddStripControl(fader_, kFaderId, kLayoutFader, true);
    fader_.GetPrimitive(kFaderValuePrimitive, faderValue_);
    AddStripControl(joystick_, kJoystickId, kLayoutJoystick, true);
    for (size_t i = 0; i < joystickTouches_.size(); ++i) {
        joystick_.GetPrimitive(kJoystickTouchPrimitives[i], joystickTouches_[i]);
        SendTouchCommand(joystickTouches_[i]);
    }
    AddStripControl(multiMeter_, kMultiMeterId, kLayoutMultiMeter, true);
    fader_.GetPrimitive(kFaderTouchPrimitive, faderTouch_);
    SendTouchCommand(faderTouch_);
    // ledPrimitives_ is filled by the table's index, so the table and the array must have the same
    // length.
    static_assert(std::size(kLeds) == kLedCount);
    for (size_t i = 0; i < std::size(kLeds); ++i) {
        auto led = std::make_unique<KyControlLed>();
        // The reference stays valid after the move below: owned_ takes over the pointer and the
        // control itself stays where it is.
        KyControlLed& made = *led;
        AddOwned(std::move(led), kLeds[i].id, kLeds[i].layout);
        made.GetPrimitive(0, ledPrimitives_[i]);
    }
    for (const SwitchSpec& spec : kSwitches)
        MakeSwitch(spec.id, spec.layout, slots_[static_cast<size_t>(spec.slot)]);
    fader_.GetPrimitive(kFaderSwitchPrimitive, slots_[0].state);
    fader_.GetPrimitive(kFaderSwitchLedPrimitive, slots_[0].led);
}

CKySurfaceQV2ChanStripFader::~CKySurfaceQV2ChanStripFader()
{
    // The controls this class owns are destroyed before the base destructor runs, so they must
    // leave the surface in this body. The base repeats the calls and finds its list empty.
    CancelPosted();
    RemoveAllControls();
    EndLibraryCallbacks();
}

void CKySurfaceQV2ChanStripFader::AddOwned(std::unique_ptr<KyControl> control, uint32_t id, int32_t layoutCode)
{
    // Added while control still points at it; after the move below it would be null.
    AddStripControl(*control, id, layoutCode, true);
    owned_.push_back(std::move(control));
}

void CKySurfaceQV2ChanStripFader::MakeSwitch(uint32_t id, int32_t layoutCode, SwitchSlot& slot)
{
    auto button = std::make_unique<KyControlSwitch>();
    KyControlSwitch& made = *button;
    AddOwned(std::move(button), id, layoutCode);
    made.GetPrimitive(0, slot.state);
    made.GetPrimitive(kSwitchLedPrimitive, slot.led);
}

// Gives nullptr while the strip is frozen, so one null test in the caller covers both a missing
// primitive and a freeze. The answer holds for the moment of the call, as the lock is released on
// return.
KyPrimitiveControl* CKySurfaceQV2ChanStripFader::Sendable(KyPrimitiveControl* primitive)
{
    KyScopedLock held(lock_);
    return frozen_ ? nullptr : primitive;
}

// Maps a changed primitive to the item its listeners know, or to -1 for a change that is not
// announced. The LED primitive of control 2 gives item 2, that of the select switch item 3. a goes
// out with the item and is 0 except for the joystick, where it tells primitive 0 from 1.
int32_t CKySurfaceQV2ChanStripFader::ItemOfStateChange(uint32_t controlId, uint32_t primitiveIndex, int32_t& a)
{
    a = 0;
    switch (controlId) {
        case 1:
        case 2:
        case kSelectSwitchId:
            if (primitiveIndex != kSwitchLedPrimitive)
                return -1;
            return controlId == kSelectSwitchId ? 3 : static_cast<int32_t>(controlId);
        case kFaderId:
            if (primitiveIndex == kFaderValuePrimitive)
                return kItemFaderValue;
            if (primitiveIndex == kFaderTouchPrimitive)
                return kItemFaderTouch;
            if (primitiveIndex == kFaderSwitchLedPrimitive)
                return kItemFaderSwitch;
            return -1;
        case kNameDisplayId:
            return kItemName;
        case kLowerTextId:
            return kItemLowerText;
        case kJoystickId:
            if (primitiveIndex > 1)
                return -1;
            a = static_cast<int32_t>(primitiveIndex);
            return kItemJoystick;
        case kAutomationStatusId:
            return kItemAutomation;
        case kMultiMeterId:
            return primitiveIndex == kMeterPeakPrimitive ? kItemMeterPeak : -1;
        default:
            return -1;
    }
}

// The branches exclude one another in order: a thaw, then a knob cell, then a state change. The
// state-change branch therefore never sees a knob-cell id, and the page switches, 10001 to 10032,
// reach it as long as their ids lie below kFirstKnobCellId. While the strip is frozen or disabled,
// nothing but the thaw is handled.
void CKySurfaceQV2ChanStripFader::OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId,
                                                      uint32_t controlIndex, uint32_t primitiveIndex,
                                                      KyPrimitiveControl*, uint16_t state, void* converted)
{
    KyScopedLock held(lock_);
    int32_t item = -1;
    int32_t a = 0;
    if (event == kEVT_Thawed) {
        // Fader changes are dropped while the strip is frozen, so the thaw itself reports the
        // value: the listeners get the item and the displays are redrawn.
        if (controlId == kFaderId && primitiveIndex == kFaderValuePrimitive) {
            item = kItemFaderValue;
            PostIfEnabled([this] { RefreshDisplays(-1); });
        }
    } else if (!frozen_ && enabled_ && controlId >= kFirstKnobCellId) {
        // A primitive of a knob cell the strip's knob-set manager shows: the
        // personalities redraw the cell (its value, name or switch LEDs).
        CSectionNode* node = GetNode();
        const std::shared_ptr<CKyKnobSetManagerQV2> knobSets = KnobSetManager();
        if (node != nullptr && knobSets != nullptr)
            ReportKnobCell(
                *node, *knobSets, StripIndexLocked(),
                {event, flags, controlId, controlIndex, primitiveIndex, state, IntegerAttributeChange(converted)});
    } else if (!frozen_ && enabled_ && event == kEVT_PRIM_StateChange) {
        if (controlId == kFaderId && primitiveIndex == kFaderValuePrimitive)
            KyHopStamp("strip-callback", StripIndexLocked(), state);
        if (controlId == kMultiMeterId && primitiveIndex < kMeterLevelPrimitives)
            PostMeterLevel(primitiveIndex);
        // The meter indexes reach the channels' listeners only.
        if (controlId == kMultiMeterId && primitiveIndex >= kMeterLevelPrimitives &&
            primitiveIndex < kMeterLevelPrimitives + kMeterIndexPrimitives) {
            const int32_t stripIndex = StripIndexLocked();
            // The indexes follow the levels, so with 16 levels primitive 18 is meter 2.
            const auto meter = static_cast<int32_t>(primitiveIndex - kMeterLevelPrimitives);
            PostSectionCall([this, stripIndex, meter, state] {
                NotifyChannels(stripIndex, kItemMeterIndex, meter, int32_t(state));
            });
        }
        if (controlId >= kFirstPageSwitchId && controlId <= kLastSecondSwitchId)
            ReportPageSwitch(controlId, controlIndex, primitiveIndex, state);
        // The application's focus indicator asks for the attention when its
        // strip switch is its own.
        if (controlId == kFocusSwitchId && firstSwitchModelled_ && state == kFocusRequested)
            if (CSectionNode* node = GetNode())
                node->PostSetAttentionStrip(StripIndexLocked());
        // The item and the deferred call are independent: a new fader value is both announced to
        // the listeners and redrawn on the displays.
        item = ItemOfStateChange(controlId, primitiveIndex, a);
        if (std::function<void()> call = DeferredCall(controlId, primitiveIndex, state))
            PostIfEnabled(std::move(call));
    }
    if (item >= 0)
        PostItemChanged(item, a, state);
}

void CKySurfaceQV2ChanStripFader::ReportPageSwitch(uint32_t controlId, uint32_t controlIndex, uint32_t primitiveIndex,
                                                   uint16_t state)
{
    CSectionNode* node = GetNode();
    const std::shared_ptr<CKyKnobSetManagerQV2> knobSets = KnobSetManager();
    if (node == nullptr || knobSets == nullptr)
        return;
    int32_t position = -1;
    int32_t role = -1;
    int32_t memberId = int32_t(controlIndex);
    // Second switches of the strip's own knob sets are placed by their id, so 10019 is position 2,
    // and they have no member. Otherwise the manager looks the position up, and a negative answer
    // sends no update.
    if (controlId >= kFirstSecondSwitchId && !knobSets->IsRootApplications()) {
        // The strip's own knob sets: the second switches in their order.
        position = int32_t(controlId - kFirstSecondSwitchId);
        role = primitiveIndex == kPageSwitchPressPrimitive ? kSecondSwitchRole : -1;
        memberId = -1;
    } else {
        position = knobSets->MemberIndexOfControl(int32_t(controlId), int32_t(controlIndex));
        role = KnobPrimitiveRole(primitiveIndex);
    }
    if (position >= 0)
        node->PostKnobCellUpdate({StripIndexLocked(), position, int32_t(controlId), memberId, role, int32_t(state), 0});
    // A press of the application's own page switch chooses the knob page.
    if (firstSwitchModelled_ && primitiveIndex == kPageSwitchPressPrimitive && state != 0 &&
        controlId < kFirstSecondSwitchId) {
        const int32_t page = KnobPageOfSwitch(controlId - kFirstPageSwitchId);
        // The page is worked out now but selected from the queue, outside the lock the callback
        // holds; the node is asked for again there.
        PostSectionCall([this, page] {
            if (CSectionNode* owner = GetNode())
                owner->SelectKnobPage(*this, page);
        });
    }
}

// Builds the output call without running it, as the caller holds the section lock. The state is
// captured, so the LED follows this callback even if the primitive changes again before the call
// runs. An empty function means that the primitive drives no output here.
std::function<void()> CKySurfaceQV2ChanStripFader::DeferredCall(uint32_t controlId, uint32_t primitiveIndex,
                                                                uint16_t state)
{
    // The units show the application's new fader value.
    if (controlId == kFaderId && primitiveIndex == kFaderValuePrimitive)
        return [this] { RefreshDisplays(-1); };
    int switchId = -1;
    bool on = state != 0;
    uint32_t flags = 0;
    if ((controlId == 1 || controlId == 2 || controlId == kSelectSwitchId) && primitiveIndex == kSwitchLedPrimitive) {
        switchId = static_cast<int>(controlId);
        // The application selects one strip at a time.
        flags = controlId == kSelectSwitchId ? kLedExclusive : 0;
    } else if (controlId == kFaderId && primitiveIndex == kFaderSwitchLedPrimitive) {
        // The fader switch's LED is lit while its primitive is 0.
        switchId = 0;
        on = state == 0;
    } else if (controlId == kFaderId && primitiveIndex == kFaderThirdLedPrimitive) {
        switchId = 3;
    }
    if (switchId < 0)
        return {};
    // On a strip that no channel shows the call outputs nothing.
    return [this, switchId, on, flags] { SetSwitchLed(-1, switchId, on, flags); };
}

void CKySurfaceQV2ChanStripFader::RefreshDisplays(int channel)
{
    if (CSectionNode* node = GetNode())
        node->RefreshStripDisplays(GetStripIndex(), channel);
}

void CKySurfaceQV2ChanStripFader::PostIfEnabled(std::function<void()> call)
{
    // The tests are made when the call runs, since the strip may be disabled or the node frozen
    // while it waits. As with PostSectionCall, the caller must hold lock_.
    PostSectionCall([this, call = std::move(call)] {
        CSectionNode* node = GetNode();
        if (IsEnabled() && node != nullptr && !node->IsNodeFrozen())
            call();
    });
}

void CKySurfaceQV2ChanStripFader::PostMeterLevel(uint32_t primitiveIndex)
{
    KyPrimitiveControl* meter = nullptr;
    float level = 0;
    CSectionNode* node = GetNode();
    if (node == nullptr || multiMeter_.GetPrimitive(primitiveIndex, meter) != 0 || meter == nullptr ||
        meter->GetCurrentValueFloat(level) != 0)
        return;
    // The cast drops the fraction toward zero, so -12.7 is posted as -12.
    node->PostMeterLevel(StripIndexLocked(), static_cast<int32_t>(primitiveIndex),
                         static_cast<int32_t>(BoundMeterLevel(level)));
}

// An attribute that cannot be read counts as scale 0, the clamped case: 3.5 becomes 0 and -150
// becomes -120. Scale 2 turns exactly 0 into -200 and passes other levels through; scale 1 changes
// nothing.
float CKySurfaceQV2ChanStripFader::BoundMeterLevel(float level)
{
    int32_t scale = 0;
    if (multiMeter_.GetAttributeUint32Int32(kAttrMeterScale, scale) != 0)
        scale = 0;
    if (scale == kMeterUnbounded)
        return level;
    if (scale == kMeterZeroIsSilence)
        return level == 0.0F ? kMeterSilence : level;
    return std::clamp(level, kMeterFloor, kMeterCeiling);
}

// Answers true when it has taken the event. OnControlCallback already holds this lock when it
// calls here, so the lock has to be one that the same thread can take twice.
bool CKySurfaceQV2ChanStripFader::OnOtherControl(tEVT event, uint32_t, uint32_t, uint32_t, KyControl*, void* converted)
{
    KyScopedLock held(lock_);
    const auto* change = static_cast<const KyAttributeChangeForm*>(converted);
    if (event == kEVT_AttributeChange && change != nullptr && change->keyIsText == 0 && change->valueIsText == 0 &&
        change->key == kAttrMeterReady) {
        PostItemChanged(kItemMeterAttribute, 0, change->value);
        return true;
    }
    return false;
}

void CKySurfaceQV2ChanStripFader::SetFaderPosition(int, int position)
{
    KyPrimitiveControl* value = Sendable(faderValue_);
    // Positions outside 0 to kFaderFullScale are ignored, not bounded.
    if (value == nullptr || position < 0 || position > kFaderFullScale)
        return;
    int32_t type = -1;
    uint16_t size = 0;
    if (value->GetValueType(type) != 0 || value->GetValueTableSize(size) != 0)
        return;
    if (type == kFloatTable) {
        // A level table: the entry nearest the level the unit's fader
        // curve gives the position.
        const auto level = static_cast<float>(CSurfaceHWAdapter::Current().PositionToDb(uint16_t(position)));
        uint16_t index = 0;
        if (value->GetIndexForValueFloat(level, index) != 0)
            return;
        KyHopStamp("strip-request", GetStripIndex(), position);
        value->RequestToChangeIndex(index);
        return;
    }
    // A table of one entry (or none) has no position to go to.
    if (size < 2)
        return;
    KyHopStamp("strip-request", GetStripIndex(), position);
    // Integer scaling that rounds down: position 0 asks for entry 0 and kFaderFullScale for the
    // last entry, size - 1.
    value->RequestToChangeIndex(static_cast<uint16_t>((size - 1) * position / kFaderFullScale));
}

uint16_t CKySurfaceQV2ChanStripFader::GetFaderPosition()
{
    if (faderValue_ == nullptr)
        return 0;
    uint16_t index = 0;
    uint16_t size = 0;
    int32_t type = -1;
    // A failed read gives 0, which the caller cannot tell from the bottom position.
    if (faderValue_->GetCurrentIndex(index) != 0 || faderValue_->GetValueTableSize(size) != 0 ||
        faderValue_->GetValueType(type) != 0)
        return 0;
    if (type == kFloatTable) {
        float level = 0;
        if (faderValue_->GetCurrentValueFloat(level) != 0)
            return 0;
        const uint32_t position = CSurfaceHWAdapter::Current().DbToPosition(level);
        return static_cast<uint16_t>(std::min<uint32_t>(position, std::numeric_limits<uint16_t>::max()));
    }
    if (size < 2)
        return 0;
    const int32_t last = size - 1;
    // The reverse of SetFaderPosition's scaling, with the index bounded to the last entry: in a
    // table of 101 entries an index of 120 counts as 100 and gives kFaderFullScale. Both
    // directions round down, so a position sent and read back can come out a little lower.
    return static_cast<uint16_t>(std::min<int32_t>(index, last) * kFaderFullScale / last);
}

void CKySurfaceQV2ChanStripFader::AdjustFader(int ticks, CKnobAccelerationContext* record)
{
    KyPrimitiveControl* value = Sendable(faderValue_);
    if (value == nullptr)
        return;
    uint16_t size = 0;
    const tERR status = value->IsAlgorithmic() ? value->GetVirtualValueTableSize(size) : value->GetValueTableSize(size);
    if (status != 0)
        return;
    int32_t steps = 0;
    if (record != nullptr) {
        steps = KnobAccelerationStep(*record, ticks, CFaderTickAccumulator::kTicksPerStep, size);
    } else {
        // Without a record, kTicksPerStep ticks make size steps, so the turn needed to cross the
        // table does not depend on how fine it is.
        steps = CFaderTickAccumulator::Shared().Steps(size, ticks);
    }
    // The request takes 16 bits: 40000 steps are cut to 32767, where a bare cast would make them
    // -25536 and move the fader the other way.
    steps = std::clamp<int32_t>(steps, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    value->RequestToAdjustCurrentIndexByDelta(static_cast<int16_t>(steps));
}

void CKySurfaceQV2ChanStripFader::SetFaderTouch(int, bool touched)
{
    if (KyPrimitiveControl* touch = Sendable(faderTouch_))
        touch->RequestToChangeIndex(touched ? 1 : 0);
    // Selecting by touch does not depend on the touch primitive: it is tried even when that is
    // missing or the strip is frozen.
    CSectionNode* node = GetNode();
    if (touched && node != nullptr && node->SelectViaTouch())
        Select();
}

void CKySurfaceQV2ChanStripFader::Select()
{
    CSectionNode* node = GetNode();
    if (node == nullptr || IsSelected())
        return;
    // The press makes this the surface's selected strip; made so before,
    // an unmodelled select switch would leave the LED of the strip selected
    // so far lit.
    OnStripSwitch(0, kSelectSwitchId, true);
    // The release ends the press for CycleSwitchState and tells the node that the select switch is
    // up again.
    OnStripSwitch(0, kSelectSwitchId, false);
}

void CKySurfaceQV2ChanStripFader::OnStripSwitch(int, int switchId, bool pressed)
{
    // The automation switch acts on the press alone and steps 0, 1, 2, 3 and back to 0. A mode of
    // 4 or above, which includes an unknown one, sends nothing.
    if (switchId == kAutomationSwitchId) {
        if (!pressed)
            return;
        const uint16_t mode = GetAutomationMode();
        if (mode < kAutomationModes)
            SetAutomationMode((mode + 1) % kAutomationModes);
        return;
    }
    if (switchId < 0 || switchId > kFocusSwitchId)
        return;
    CSectionNode* node = GetNode();
    const bool select = switchId == kSelectSwitchId;
    // Told on press and release alike, and before the test for a modelled switch, so the node
    // hears of both kinds.
    if (select && node != nullptr)
        node->SetFocusStrip(GetStripIndex(), pressed);
    KyPrimitiveControl* state = slots_[static_cast<size_t>(switchId)].state;
    const bool selectPress = select && pressed && node != nullptr;
    if (state == nullptr || !state->IsInitializedByProcessorModeler()) {
        // A switch the application does not model: only a select press
        // acts, moving the select LED from the strip selected so far to this
        // one; the LED coming on gives the attention as the preference asks.
        if (!selectPress)
            return;
        // The cast gives nullptr for a strip of another class, which is then left alone. The old
        // LED goes off first, then this one comes on.
        auto* before = dynamic_cast<CKySurfaceQV2ChanStripFader*>(node->GetSurfaceSelectedStrip());
        if (before != nullptr && before != this)
            before->SetSwitchLed(-1, kSelectSwitchId, false, 0);
        SetSwitchLed(-1, kSelectSwitchId, true, 0);
        return;
    }
    // The application's switch: its LED follows what the application makes
    // of the press.
    if (selectPress)
        node->SetSurfaceSelectedStrip(*this);
    if (KyPrimitiveControl* sendable = Sendable(state))
        CycleSwitchState(sendable, pressed ? kCyclePressed : 0);
    if (selectPress && node->AttentionWhenSelect() && !node->IsAttentionStrip(*this))
        node->PostSetAttentionStrip(GetStripIndex());
}

uint16_t CKySurfaceQV2ChanStripFader::GetAutomationMode()
{
    // The starting value of 65535 is no mode; it is returned when the primitive is missing or not
    // modelled, and callers take it as unknown.
    uint16_t mode = std::numeric_limits<uint16_t>::max();
    if (automationPrimitive_ != nullptr && automationPrimitive_->IsInitializedByProcessorModeler())
        automationPrimitive_->GetCurrentIndex(mode);
    return mode;
}

void CKySurfaceQV2ChanStripFader::SetAutomationMode(int mode)
{
    // The mode is read from the status display's primitive, but requests go to the automation
    // switch's, in slot 6.
    KyPrimitiveControl* automation = Sendable(slots_[kAutomationSlot].state);
    if (automation != nullptr && mode >= 0 && mode <= std::numeric_limits<uint16_t>::max() &&
        automation->IsInitializedByProcessorModeler())
        automation->RequestToChangeIndex(static_cast<uint16_t>(mode));
}

void CKySurfaceQV2ChanStripFader::ReleaseFaderTouch()
{
    KyPrimitiveControl* touch = Sendable(faderTouch_);
    uint16_t index = 0;
    // A touch that already reads 0, or cannot be read, gets no request.
    if (touch != nullptr && touch->GetCurrentIndex(index) == 0 && index != 0)
        touch->RequestToChangeIndex(0);
}

void CKySurfaceQV2ChanStripFader::SetFocusIndicator(uint16_t on)
{
    if (KyPrimitiveControl* focus = Sendable(slots_[kFocusSwitchId].state))
        focus->RequestToChangeIndex(on);
}

tERR CKySurfaceQV2ChanStripFader::GetSwitchMode(int which, int32_t& mode)
{
    // which runs from 0 to 3, and 3 stands for slot 4, so slot 3 cannot be asked for here. The
    // check must come before the table is indexed.
    if (which < 0 || which >= static_cast<int>(std::size(kSlotOfWhich)))
        return kUnreadable;
    auto* button = dynamic_cast<KyPrimitiveSwitch*>(slots_[static_cast<size_t>(kSlotOfWhich[which])].state);
    if (button == nullptr || button->GetSwitchMode(mode) != 0)
        return kUnreadable;
    return 0;
}

bool CKySurfaceQV2ChanStripFader::ReportsSelected()
{
    KyPrimitiveControl* led = slots_[kSelectSwitchId].led;
    uint16_t index = 0;
    return led != nullptr && led->IsInitializedByProcessorModeler() && led->GetCurrentIndex(index) == 0 && index != 0;
}

// The application's select LED decides when it is modelled; otherwise the strip that has the
// attention counts as selected.
bool CKySurfaceQV2ChanStripFader::IsSelected()
{
    KyPrimitiveControl* led = slots_[kSelectSwitchId].led;
    if (led != nullptr && led->IsInitializedByProcessorModeler())
        return ReportsSelected();
    CSectionNode* node = GetNode();
    return node != nullptr && node->IsAttentionStrip(*this);
}

// kLedKeepSelection makes this a plain redraw: without it, lighting the LED would select the strip
// and move the bank to it.
void CKySurfaceQV2ChanStripFader::RefreshSelectLed(int channel)
{
    SetSwitchLed(channel, kSelectSwitchId, IsSelected(), kLedKeepSelection);
}

// With a negative channel it calls itself once for each channel that shows the strip. Those inner
// calls carry kLedInnerCall, so selection, attention and banking are done once, by the outer call.
void CKySurfaceQV2ChanStripFader::SetSwitchLed(int channel, int switchId, bool on, uint32_t flags)
{
    CSectionNode* node = GetNode();
    if (node == nullptr || switchId < 0 || switchId > kFocusSwitchId)
        return;
    const bool select = switchId == kSelectSwitchId;
    const bool outer = (flags & kLedInnerCall) == 0;
    // Lighting the select LED from outside counts as a selection, unless kLedKeepSelection asks
    // for a redraw.
    const bool selects = select && on && outer && (flags & kLedKeepSelection) == 0;
    const bool lumenar = node->IsLumenarApplication();
    if (selects) {
        if ((flags & kLedExclusive) != 0 && lumenar) {
            // A strip selected before goes dark; a first selection selects
            // too, or a Lumenar node's first select LED would never light.
            CKySurfaceQV2ChanStrip* before = node->GetSurfaceSelectedStrip();
            if (before != this) {
                if (auto* other = dynamic_cast<CKySurfaceQV2ChanStripFader*>(before))
                    other->SetSwitchLed(-1, kSelectSwitchId, false, kLedKeepSelection | kLedInnerCall);
                node->SetSurfaceSelectedStrip(*this);
            }
        } else {
            node->SetSurfaceSelectedStrip(*this);
        }
    }
    // Here the node's record wins over the value passed in, which is why the selection is stored
    // above first.
    if (select && outer && lumenar)
        on = node->IsSelectedStrip(*this);
    if (channel >= 0) {
        node->SetChannelSwitchLed(channel, switchId, on);
    } else {
        std::vector<int32_t> channels;
        node->GetStripChannels(GetStripIndex(), channels);
        // The first channel gets the caller's flags and later ones kLedKeepSelection, both with
        // kLedInnerCall added. A strip that no channel shows makes no inner call, yet it can still
        // have been selected above.
        for (size_t i = 0; i < channels.size(); ++i)
            SetSwitchLed(channels[i], switchId, on, i == 0 ? flags | kLedInnerCall : kLedKeepSelection | kLedInnerCall);
    }
    // on is tested again, as the node's record may have turned it off. The index is read once, so
    // attention and bank go to the same strip.
    if (selects && on) {
        const int32_t strip = GetStripIndex();
        if (node->AttentionWhenSelect() && !node->IsAttentionStrip(*this))
            node->PostSetAttentionStrip(strip);
        node->BankToStrip(strip);
    }
}

void CKySurfaceQV2ChanStripFader::RefreshStrip(int channel)
{
    CSectionNode* node = GetNode();
    if (node == nullptr || !IsEnabled())
        return;
    std::vector<int32_t> shown;
    node->GetStripChannels(GetStripIndex(), shown);
    // A strip that no channel shows has nothing to redraw, whichever channel was asked for.
    if (shown.empty())
        return;
    RefreshDisplays(channel);
    RefreshSwitchLeds(channel);
    for (int id = 0; id < kSelectSwitchId + 1; ++id) {
        const SwitchSlot& slot = slots_[static_cast<size_t>(id)];
        if (slot.led == nullptr)
            continue;
        uint16_t index = 0;
        bool read = slot.led->GetCurrentIndex(index) == 0;
        // The fader switch's LED is lit while its primitive is 0.
        bool on = id == 0 ? index == 0 : index != 0;
        // An unmodelled select switch has no application LED to follow, so the attention takes its
        // place and overrides what was read.
        if (id == kSelectSwitchId && (slot.state == nullptr || !slot.state->IsInitializedByProcessorModeler())) {
            on = node->IsAttentionStrip(*this);
            read = true;
        }
        // A slot whose LED cannot be read keeps the light it has. kLedKeepSelection stops the
        // refresh from selecting the strip.
        if (read)
            SetSwitchLed(channel, id, on, kLedKeepSelection);
    }
    // The strip's lone LEDs show the application's LEDs.
    for (size_t i = 0; i < std::size(kLeds); ++i) {
        uint16_t index = 0;
        if (ledPrimitives_[i] != nullptr && ledPrimitives_[i]->GetCurrentIndex(index) == 0)
            SetLedOutput(channel, static_cast<int32_t>(kLeds[i].id), index != 0);
    }
}

// A channel of 0 or more stands for itself, without a check that it shows this strip; a negative
// one means the channels the node lists for the strip.
std::vector<int32_t> CKySurfaceQV2ChanStripFader::ChannelsOf(CSectionNode& node, int channel)
{
    std::vector<int32_t> channels;
    if (channel >= 0)
        channels.push_back(channel);
    else
        node.GetStripChannels(GetStripIndex(), channels);
    return channels;
}

void CKySurfaceQV2ChanStripFader::SetLedOutput(int channel, int32_t ledId, bool on)
{
    if (CSectionNode* node = GetNode())
        for (const int32_t shown : ChannelsOf(*node, channel))
            node->SetChannelLed(shown, ledId, on);
}

void CKySurfaceQV2ChanStripFader::RefreshSwitchLeds(int channel)
{
    CSectionNode* node = GetNode();
    if (node == nullptr)
        return;
    const std::vector<int32_t> channels = ChannelsOf(*node, channel);
    // The switches 1 to 5, then the fader's own switch (hardware switch 0).
    constexpr int kFaderSlot = 0;
    constexpr int kSwitchLedOrder[] = {1, 2, 3, 4, 5, kFaderSlot};
    for (const int32_t shown : channels) {
        for (const int id : kSwitchLedOrder) {
            // The cast skips slots whose primitive is missing or not a switch, and a mode that
            // cannot be read is not sent, so the unit keeps the one it has.
            auto* button = dynamic_cast<KyPrimitiveSwitch*>(slots_[static_cast<size_t>(id)].state);
            int32_t mode = -1;
            if (button != nullptr && button->GetSwitchMode(mode) == 0)
                node->SetChannelSwitchMode(shown, id, mode);
        }
    }
}

void CKySurfaceQV2ChanStripFader::Refresh()
{
    // -1 redraws each channel that shows the strip.
    RefreshStrip(-1);
}
