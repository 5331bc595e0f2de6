/*
 * Builds eighteen switches, a text display and a knob, registers them with the surface library and
 * links that library to the section's node. Changes arrive in OnPrimitiveCallback, which holds
 * lock_ and hands switch and display notices to PostSectionCall, while knob cells are reported
 * directly. Views ask in the other direction: GetItemValue and GetItemText turn an item number
 * into a knob role and put it to the personality. The knob set manager is shared state, published
 * and withdrawn under lock_. Until the surface is assigned to a processor, GetItemValue answers 0.
 */
#include "surfaceapp/sections/CKySurfaceQV2System.h"

#include "CSectionPersonality.h"
#include "KnobItemRoles.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/sections/CKyKnobSetManagerGlobQV2.h"

namespace {

constexpr char kSystemName[] = "System";
// The layout names of switches 0 to 17, of the text display and the knob.
constexpr std::array<int32_t, CKySurfaceQV2System::kSwitchCount> kSwitchLayoutNames = {
    1, 2, 8, 11, 12, 9, 10, 4, 5, 6, 7, 15, 16, 17, 18, 19, 20, 21};
constexpr int32_t kTextDisplayLayoutName = 14;
constexpr int32_t kKnobLayoutName = 1000;
// Notification modes of the attribute writes.
constexpr uint32_t kNotifyNone = 0;
constexpr uint32_t kNotifyPeer = 2;
constexpr uint32_t kNotifyControl = 4;
// Items the views ask for in system context, and the knob roles behind them.
constexpr int32_t kItemKnobName = 20;
constexpr int32_t kItemKnobSetOrValue = 21;
constexpr int32_t kItemKnobValue = 22;
constexpr int32_t kItemKnobSetValue = 24;
constexpr int32_t kKnobSetValueRole = 8;
constexpr int32_t kItemPageName = 27;
constexpr int32_t kItemSetName = 28;
constexpr int32_t kShowsKnobSets = 2;

}  // namespace

CKySurfaceQV2System::CKySurfaceQV2System(CSectionNode* node) : CKySurfaceBase(kSystemName, node)
{
    auto knobSets = std::make_shared<CKyKnobSetManagerGlobQV2>(node, this);
    {
        // Held for the store alone: the manager is built before the lock is taken, so its
        // constructor runs with lock_ free.
        KyScopedLock held(lock_);
        knobSets_ = std::move(knobSets);
    }
    knob_ = std::make_shared<KyControlKnob>();
    // The knob is the one control added without the visible attribute being written.
    AddSystemControl(*knob_, kKnobId, kKnobLayoutName, false);
    for (int index = 0; index < kSwitchCount; ++index) {
        switches_[size_t(index)] = std::make_unique<KyControlSwitch>();
        KyControlSwitch& control = *switches_[size_t(index)];
        // Primitive 0 is the switch's state and primitive 1 its LED. Both pointers are kept so
        // that later calls need not ask the control again.
        control.GetPrimitive(0, switchStates_[size_t(index)]);
        control.GetPrimitive(1, switchLeds_[size_t(index)]);
        AddSystemControl(control, uint32_t(index), kSwitchLayoutNames[size_t(index)], true);
    }
    textDisplay_.GetPrimitive(0, textPrimitive_);
    AddSystemControl(textDisplay_, kTextDisplayId, kTextDisplayLayoutName, true);
}

// Takes the section down in a fixed order: posted calls, controls, knob set manager, library
// callbacks. A control is removed from the surface before it is destroyed, so the surface is not
// left with a pointer to a dead one.
CKySurfaceQV2System::~CKySurfaceQV2System()
{
    // The posted calls capture this, so they are cancelled before any member goes.
    CancelPosted();
    for (auto& control : switches_) {
        RemoveControl(control.get());
        control.reset();
    }
    RemoveControl(&textDisplay_);
    RemoveControl(knob_.get());
    knob_.reset();
    std::shared_ptr<CKyKnobSetManagerGlobQV2> knobSets;
    {
        KyScopedLock held(lock_);
        // Swapped into a local so that this reference is dropped after the lock is released, not
        // under it. From here on KnobSetManager gives null.
        knobSets.swap(knobSets_);
    }
    knobSets.reset();
    EndLibraryCallbacks();
}

// Returns a copy of the shared pointer, which keeps the manager alive for the caller once the lock
// is gone. Callers have to allow for null.
std::shared_ptr<CKyKnobSetManagerGlobQV2> CKySurfaceQV2System::KnobSetManager()
{
    KyScopedLock held(lock_);
    return knobSets_;
}

// Sets the id, parent and layout attributes before AddControl, so the surface receives a control
// that is already described. Switch 2, for example, is added with id 2 and layout name 8.
void CKySurfaceQV2System::AddSystemControl(KyControl& control, uint32_t id, int32_t layoutName, bool visible)
{
    control.SetId(id);
    control.SetParentSurface(*this);
    control.SetAttributeInt32Int32(kAttrLayoutRule, kLayoutRuleSystem, kNotifyNone);
    control.SetAttributeInt32Int32(kAttrLayoutName, layoutName, kNotifyNone);
    if (visible)
        control.SetAttributeInt32Int32(kAttrControlVisible, 1, kNotifyControl);
    AddControl(&control);
}

// Gives null for an index outside 0 to 17. The switch stays owned by the section, so the pointer
// must not outlive it.
KyControlSwitch* CKySurfaceQV2System::Switch(int index) const
{
    return index >= 0 && index < kSwitchCount ? switches_[size_t(index)].get() : nullptr;
}

KyPrimitiveControl* CKySurfaceQV2System::SwitchState(int index) const
{
    return index >= 0 && index < kSwitchCount ? switchStates_[size_t(index)] : nullptr;
}

KyPrimitiveControl* CKySurfaceQV2System::SwitchLed(int index) const
{
    return index >= 0 && index < kSwitchCount ? switchLeds_[size_t(index)] : nullptr;
}

// Returns 0 on success and 1 for a null processor or any failed assignment; the library's own
// error code is not passed on.
tERR CKySurfaceQV2System::AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor)
{
    const std::shared_ptr<CKyKnobSetManagerGlobQV2> knobSets = KnobSetManager();
    if (processor == nullptr)
        return 1;
    // The manager learns of the processor before the surface is assigned to it.
    if (knobSets != nullptr)
        knobSets->SetProcessor(processor);
    return processor->AssignToSurface(*this, 0) == 0 ? 0 : 1;
}

// Makes the surface visible if it is not, then records whether the banking keys are usable. Their
// flag is worked out afresh on each call, whatever became of the visibility.
void CKySurfaceQV2System::Activate()
{
    int32_t visible = 0;
    tERR status = GetAttributeUint32Int32(kAttrSurfaceIsVisible, visible);
    if (status == 0 && visible == 0) {
        SetAttributeInt32Int32(kAttrSurfaceIsVisible, 1, kNotifyPeer);
        // Read back after the write, so the options below are pushed on what the surface reports,
        // not on what was asked for.
        status = GetAttributeUint32Int32(kAttrSurfaceIsVisible, visible);
    }
    if (status == 0 && visible != 0) {
        if (CDeravuSettings* settings = CDeravuSettings::Current())
            settings->PushOptionsToNodes();
    }
    // One key without an initialised state primitive is enough to make the whole group count as
    // not modelled.
    bool modelled = true;
    for (const int index : {kPageDownSwitch, kPageUpSwitch, kStepDownSwitch, kStepUpSwitch, kHomeSwitch}) {
        KyPrimitiveControl* state = switchStates_[size_t(index)];
        if (state == nullptr || !state->IsInitializedByProcessorModeler()) {
            modelled = false;
            break;
        }
    }
    // Taken after the loop, so the primitives are queried with lock_ free.
    KyScopedLock held(lock_);
    bankingKeysModelled_ = modelled;
}

bool CKySurfaceQV2System::BankingKeysModelled()
{
    KyScopedLock held(lock_);
    return bankingKeysModelled_;
}

// Returns what CycleSwitchState gives, or 0 for an index out of range. A release goes through it
// too, with 0 in place of kCyclePressed.
uint16_t CKySurfaceQV2System::PressSwitch(int index, bool pressed)
{
    if (index < 0 || index >= kSwitchCount)
        return 0;
    switches_[size_t(index)]->SetAttributeInt32Int32(kAttrSwitchPressed, 1, kNotifyControl);
    return CycleSwitchState(switchStates_[size_t(index)], pressed ? kCyclePressed : 0);
}

// Asks for a given state value, where PressSwitch steps from the present one. An index without a
// state primitive yields kNoSuchPath.
tERR CKySurfaceQV2System::RequestSwitchState(int index, uint16_t value)
{
    KyPrimitiveControl* state = SwitchState(index);
    return state != nullptr ? state->RequestToChangeIndex(value) : CKySurfaceBase::kNoSuchPath;
}

// Announces every switch under its own id, then one redraw. The notices carry 0 as their last
// argument, not the current state.
void CKySurfaceQV2System::Refresh()
{
    CSectionNode* node = GetNode();
    if (node == nullptr)
        return;
    for (int32_t id = 0; id < kSwitchCount; ++id)
        node->Notify(id, kEventSwitchChanged, 0, 0);
    node->Notify(0, kEventRedrawSystem, 0, 0);
}

void CKySurfaceQV2System::OnControlCallback(tEVT, uint32_t, uint32_t, uint32_t, KyControl*, void*)
{
    KyScopedLock held(lock_);
}

void CKySurfaceQV2System::OnSurfaceCallback(tEVT event, uint32_t, void*)
{
    HandleSurfaceState(event);
}

// Maps a control id to the group and code of its notice. The pair, page, step and home switches
// share group 0 and kEventBankKey, so a listener cannot tell from the notice which of them
// changed; an id not listed is its own group.
CKySurfaceQV2System::SwitchEvent CKySurfaceQV2System::EventOfControl(uint32_t controlId)
{
    switch (controlId) {
        case 0:
            return {0, kEventSwitchChanged};
        case 1:
            return {1, kEventSwitchChanged};
        case kPairFirstSwitch:
        case kPairSecondSwitch:
        case kPageDownSwitch:
        case kPageUpSwitch:
        case kStepDownSwitch:
        case kStepUpSwitch:
        case kHomeSwitch:
            return {0, kEventBankKey};
        case kTextDisplayId:
            return {0, kEventDisplayChanged};
        default:
            return {int32_t(controlId), kEventSwitchChanged};
    }
}

void CKySurfaceQV2System::OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                                              uint32_t primitiveIndex, KyPrimitiveControl*, uint16_t state,
                                              void* converted)
{
    KyScopedLock held(lock_);
    if (!enabled_ || frozen_)
        return;
    // Tested before the event type, so knob cells are reported for other events than state changes
    // as well.
    if (controlId >= kFirstKnobCellId) {
        ReportKnobCell(event, flags, controlId, controlIndex, primitiveIndex, state, converted);
        return;
    }
    if (event != kEVT_PRIM_StateChange)
        return;
    // The primitive index is not looked at here: a changed LED is announced in the same way as a
    // changed state, with the LED's value.
    const SwitchEvent notice = EventOfControl(controlId);
    const int32_t value = state;
    // The notice and value are captured by copy, since the callback's arguments are gone when the
    // posted call runs.
    PostSectionCall([this, notice, value] { NotifySwitch(notice.group, notice.code, value); });
    // The state a read/write-all request asked for arrives only now.
    if (primitiveIndex == 0 && (controlId == kPairFirstSwitch || controlId == kPairSecondSwitch))
        PostSectionCall([this] {
            if (CSectionNode* node = GetNode())
                node->NotifyReadWriteAllChanged();
        });
    // For switches 5 and 6 the saved setting follows the LED primitive, not the state primitive.
    if (primitiveIndex == 1 && (controlId == 5 || controlId == 6))
        PostSectionCall([controlId, value] { SaveSwitchSetting(controlId, value); });
}

// Expects lock_ to be held by OnPrimitiveCallback, which is why it reads knobSets_ directly. The
// leading :: in the call picks the free function; without it the name would find this method.
void CKySurfaceQV2System::ReportKnobCell(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                                         uint32_t primitiveIndex, uint16_t state, void* converted)
{
    CSectionNode* node = GetNode();
    if (node == nullptr || knobSets_ == nullptr)
        return;
    ::ReportKnobCell(*node, *knobSets_, int32_t(controlIndex),
                     {event, flags, controlId, controlIndex, primitiveIndex, state, IntegerAttributeChange(converted)});
}

void CKySurfaceQV2System::NotifySwitch(int32_t group, int32_t code, int32_t state)
{
    if (CSectionNode* node = GetNode())
        node->Notify(group, code, 0, state);
}

// Switch 5 is stored as kSoloSum and 6 as kSoloMode; the value is dropped when there are no
// current settings.
void CKySurfaceQV2System::SaveSwitchSetting(uint32_t switchId, int32_t value)
{
    CDeravuSettings* settings = CDeravuSettings::Current();
    if (settings == nullptr)
        return;
    if (switchId == 5)
        settings->SetInt(CDeravuSettings::kSoloSum, value);
    else if (switchId == 6)
        settings->SetInt(CDeravuSettings::kSoloMode, value);
}

// Answers a view's numeric query. An unassigned surface, a missing personality and an unknown item
// all give 0, so a caller cannot tell these from a real 0.
int32_t CKySurfaceQV2System::GetItemValue(int32_t item, int32_t argument, CSectionPersonality* personality,
                                          int32_t mode)
{
    if (!IsAssigned() || personality == nullptr)
        return 0;
    CSectionNode* node = GetNode();
    switch (item) {
        case kItemKnobSetOrValue:
            // Item 21 answers 2 when both tests hold. Otherwise it falls through and reads the
            // knob value with role 1, where item 22 reads it with role 2.
            if (personality->CallDelegateIfAccepted(0, argument) == 1 && personality->ShowsKnobSets())
                return kShowsKnobSets;
            [[fallthrough]];
        case kItemKnobValue: {
            // The personality counts strips locally, so the argument is converted first; without a
            // node it is used as it stands.
            const int32_t strip = node != nullptr ? LocalStrip(*node, personality, argument) : argument;
            return personality->GetKnobValue(item == kItemKnobSetOrValue ? 1 : 2, strip, mode);
        }
        case kItemKnobSetValue:
            return KnobSetManager() != nullptr ? personality->GetKnobValue(kKnobSetValueRole, argument, mode) : 0;
        default:
            return 0;
    }
}

// Item 20 becomes role 0, 27 role 7 and 28 role 6; any other item leaves the role at -1 and gives
// an empty text. Unlike GetItemValue, it does not require the surface to be assigned.
tString CKySurfaceQV2System::GetItemText(int32_t item, int32_t argument, CSectionPersonality* personality, int32_t mode)
{
    int32_t role = -1;
    if (item == kItemKnobName)
        role = 0;
    else if (item == kItemPageName)
        role = 7;
    else if (item == kItemSetName)
        role = 6;
    if (role < 0 || personality == nullptr)
        return {};
    CSectionNode* node = GetNode();
    const int32_t strip = node != nullptr ? LocalStrip(*node, personality, argument) : argument;
    return personality->GetKnobText(role, strip, mode);
}
