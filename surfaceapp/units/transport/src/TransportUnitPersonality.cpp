// The transport unit's personality: its handler table, keys, numeric pad
// with "SHOW" mode, display mode and remembered functions. The wheels are in
// TransportUnitWheels.cpp.
#include "surfaceapp/units/transport/TransportUnitPersonality.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/CKyRegistry.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/units/base/PersonalityUnits.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/WheelSensitivity.h"
#include "surfaceapp/units/transport/SurfaceInfoTU.h"

namespace {

constexpr int32_t kAllSurfaces = -1;
constexpr int32_t kLabelFontSize = 12;
constexpr uint16_t kReturnKey = 0x0D;

// The numeric-pad keys' names by key index.
const char16_t* const kKeypadNames[SurfaceInfoTU::kPadKeyCount] = {
    u"Keypad 7", u"Keypad 8", u"Keypad 9", u"Keypad 4", u"Keypad 5",    u"Keypad 6", u"Keypad 1", u"Keypad 2",
    u"Keypad 3", u"Keypad -", u"Keypad 0", u"Keypad +", u"Keypad SHOW", u"Keypad .", u"Keypad *", u"Keypad ENTER"};

// The virtual key of each pad key by hardware control number; 0 for none
// ("SHOW").
constexpr uint16_t kPadVirtualKeys[SurfaceInfoTU::kPadKeyCount] = {
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6D, 0x6B, 0, 0x6E, 0x6A, kReturnKey};

void Notify(int32_t event)
{
    CKyNodeManager::NotifyIfPresent(kAllSurfaces, event, 0, 0);
}

}  // namespace

TransportUnitPersonality::Environment TransportUnitPersonality::DefaultEnvironment()
{
    Environment environment;
    // The default supplies no surface list, so TransportUnits has no units to return until the
    // owner sets this callback.
    environment.units = [] { return static_cast<const QV2SurfaceList*>(nullptr); };
    environment.focusedApplication = [] {
        CKyNodeManager* nodes = CKyNodeManager::Instance();
        CKyNodeQV2* focused = nodes != nullptr ? nodes->GetFocusedNode() : nullptr;
        // Copies the identity, so the result does not depend on the node staying alive. Without a
        // node manager or a focused node the result is empty.
        return focused != nullptr ? std::optional<CAppInfo>(focused->Identity()) : std::nullopt;
    };
    environment.wheelSensitivity = &WheelSensitivitySetting;
    // The application's settings window and the computer's foreground
    // window, as the application publishes them.
    environment.showKeyAssignment = &::ShowKeyAssignment;
    environment.saveForegroundWindow = &::SaveForegroundWindow;
    environment.restoreForegroundWindow = &::RestoreForegroundWindow;
    environment.jogScalingText = [] { return CKyRegistry::FindStringEntry({"TU_CustomKey_Jog"}, "Scaling"); };
    environment.clock = LatchState::MonotonicNow;
    environment.pause = [](int32_t milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    return environment;
}

// showLatch_ is initialised from environment_.clock, so environment_ has to stay declared before
// it in the class: members are initialised in declaration order. An environment without a clock
// falls back to the monotonic one.
TransportUnitPersonality::TransportUnitPersonality(Environment environment)
    : SurfacePersonality(kUnitType, 0),
      environment_(std::move(environment)),
      shuttleAcceleration_(std::make_shared<NKnobSetWorld::CKnobAccelerationContext>()),
      showLatch_(environment_.clock ? environment_.clock : LatchState::Clock(LatchState::MonotonicNow))
{
    // One label per pad key, in key index order; OnPadKey uses the key index to pick from this
    // list.
    for (const char16_t* name : kKeypadNames)
        keypadLabels_.push_back(std::make_unique<CQV_LCDLabel>(name, kLabelFontSize));
    // A missing callback counts as an empty scaling text.
    const std::string scaling = environment_.jogScalingText ? environment_.jogScalingText() : std::string();
    SetJogScalingOffset(scaling);
}

TransportUnitPersonality::~TransportUnitPersonality() = default;

std::vector<std::shared_ptr<SurfaceInfoTU>> TransportUnitPersonality::TransportUnits() const
{
    // The list is fetched anew on each call, so a unit index is a position in the current list and
    // not a lasting identity.
    return PersonalityUnits::OfType<SurfaceInfoTU>(environment_.units ? environment_.units() : nullptr, kUnitType);
}

std::shared_ptr<SurfaceInfoTU> TransportUnitPersonality::UnitAt(int32_t u) const
{
    const std::vector<std::shared_ptr<SurfaceInfoTU>> units = TransportUnits();
    // Covers a handler that fires after its unit has left the list: the index is then out of range
    // and the caller gets null.
    return u >= 0 && size_t(u) < units.size() ? units[size_t(u)] : nullptr;
}

// Hooks the controls of the units to this personality. The hooks hold the unit's index and the key
// number, not pointers, and look the unit up again when an event comes. A handler returning true
// has dealt with the event; false lets the key's own commands run.
void TransportUnitPersonality::BuildHandlerTable()
{
    const std::vector<std::shared_ptr<SurfaceInfoTU>> units = TransportUnits();
    SetUnitCount(int32_t(units.size()));
    const std::weak_ptr<TransportUnitPersonality> weak = weak_from_this();
    // A hook reaches the personality only while it exists; without it the
    // key's commands run.
    auto bind = [&weak](auto handler) {
        // The returned lambda copies weak. bind itself holds it by reference, which is good only
        // until this function returns.
        return [weak, handler](int32_t value, int32_t) {
            const std::shared_ptr<TransportUnitPersonality> self = weak.lock();
            return self != nullptr && handler(*self, value);
        };
    };
    for (size_t index = 0; index < units.size(); ++index) {
        const std::shared_ptr<SurfaceInfoTU>& unit = units[index];
        // A unit whose controls are not built is passed over, so the table has to be built again
        // after BuildControls has run for it. It still counts for the index, which keeps u in step
        // with UnitAt.
        if (unit == nullptr || !unit->AreControlsBuilt())
            continue;
        const int32_t u = int32_t(index);
        auto hook = [&](CQVSurfaceControl* control, auto handler) {
            SurfaceInfo::SetInputHandler(control, bind(handler));
        };
        for (int32_t k = 0; k < SurfaceInfoTU::kSoftKeyCount; ++k)
            hook(unit->GetSoftKey(k),
                 [u, k](TransportUnitPersonality& p, int32_t v) { return p.OnSoftKey(u, k, v != 0); });
        for (int32_t h = 0; h < SurfaceInfoTU::kPadKeyCount; ++h)
            hook(unit->GetPadKey(h),
                 [u, h](TransportUnitPersonality& p, int32_t v) { return p.OnPadKey(u, h, v != 0); });
        for (int32_t k = 0; k < SurfaceInfoTU::kWheelKeyCount; ++k)
            hook(unit->GetWheelKey(k),
                 [u, k](TransportUnitPersonality& p, int32_t v) { return p.OnWheelKey(u, k, v != 0); });
        hook(unit->GetUnitSwitch(SurfaceInfoTU::kJogStartStopSwitch),
             [u](TransportUnitPersonality& p, int32_t v) { return p.OnJogStartStop(u, v != 0); });
        hook(unit->GetUnitSwitch(SurfaceInfoTU::kShuttleStartStopSwitch),
             [u](TransportUnitPersonality& p, int32_t v) { return p.OnShuttleStartStop(u, v != 0); });
        hook(unit->GetUnitSwitch(SurfaceInfoTU::kApplicationSwitch),
             [u](TransportUnitPersonality& p, int32_t v) { return p.OnApplicationKey(u, v != 0); });
        hook(unit->GetUnitSwitch(SurfaceInfoTU::kShiftLeftSwitch),
             [u](TransportUnitPersonality& p, int32_t v) { return p.OnShiftKey(u, -1, v != 0); });
        hook(unit->GetUnitSwitch(SurfaceInfoTU::kFootSwitch),
             [u](TransportUnitPersonality& p, int32_t v) { return p.OnFootSwitch(u, v != 0); });
        // The wheels pass their turn value through unchanged, where the keys reduce theirs to
        // pressed or not.
        hook(unit->GetJogWheel(), [u](TransportUnitPersonality& p, int32_t v) { return p.OnJog(u, v); });
        hook(unit->GetShuttleWheel(), [u](TransportUnitPersonality& p, int32_t v) { return p.OnShuttle(u, v); });
    }
}

// Returns a borrowed pointer that is never null: a missing key or label gives emptyLabel_.
// RememberFunction relies on this when it reads currentLabel_ without a check.
const CQV_LCDLabel* TransportUnitPersonality::LabelOf(const CQVSurfaceControlSmartSwitch* key) const
{
    if (key == nullptr)
        return &emptyLabel_;
    const CQV_LCDLabel* label = key->LabelAt(0, GetCurrentModifierLayer());
    return label != nullptr ? label : &emptyLabel_;
}

bool TransportUnitPersonality::HasBoundCommands(const CQVSurfaceControl& key)
{
    // Looks at the key's own input layer, while LabelOf uses the current modifier layer. A set
    // that exists but is null counts as no commands.
    const std::shared_ptr<CQVCommandSet> set = key.GetCommandSet(key.GetInputLayer(), 0);
    return set != nullptr && !set->IsNull();
}

void TransportUnitPersonality::ShowKey(int32_t kind, int32_t index, int32_t layer)
{
    if (environment_.showKeyAssignment)
        environment_.showKeyAssignment(kind, index, layer);
}

bool TransportUnitPersonality::OnSoftKey(int32_t u, int32_t k, bool pressed)
{
    const std::shared_ptr<SurfaceInfoTU> unit = UnitAt(u);
    // With the unit gone the event is swallowed and the last key stays as recorded.
    if (unit == nullptr)
        return true;
    return OnSectionKey(unit->GetSoftKey(k), kSoftKeyKind, k, pressed);
}

bool TransportUnitPersonality::OnWheelKey(int32_t u, int32_t k, bool pressed)
{
    const std::shared_ptr<SurfaceInfoTU> unit = UnitAt(u);
    // Unlike a soft key, a wheel key is recorded even when its unit is gone, so a later SHOW press
    // opens on it. currentLabel_ is left alone, as there is no key to read it from.
    if (unit == nullptr) {
        keyKind_ = kWheelKeyKind;
        keyIndex_ = k;
        keyLayer_ = GetCurrentModifierLayer();
        return true;
    }
    return OnSectionKey(unit->GetWheelKey(k), kWheelKeyKind, k, pressed);
}

bool TransportUnitPersonality::OnSectionKey(CQVSurfaceControlSmartSwitch* key, int32_t kind, int32_t k, bool pressed)
{
    // Recorded outside show mode too: OnShowKey opens the assignment of the last key used, and
    // RememberFunction stores the text of currentLabel_.
    keyKind_ = kind;
    keyIndex_ = k;
    keyLayer_ = GetCurrentModifierLayer();
    currentLabel_ = LabelOf(key);
    if (!IsShowMode())
        return false;
    if (pressed) {
        // Set before the event goes out, because the display window copies the label from
        // shownLabel_ while the event is being raised.
        shownLabel_ = currentLabel_;
        Notify(kEventShowKey);
        ShowKey(keyKind_, keyIndex_, keyLayer_);
    }
    // The release is swallowed as well as the press; otherwise the key's commands would see a
    // release without its press.
    return true;
}

bool TransportUnitPersonality::OnPadKey(int32_t u, int32_t h, bool pressed)
{
    const std::shared_ptr<SurfaceInfoTU> unit = UnitAt(u);
    if (unit == nullptr || h < 0 || h >= SurfaceInfoTU::kPadKeyCount)
        return true;
    // Handled before the key is recorded, so pressing SHOW does not replace the last key that
    // OnShowKey is about to display.
    if (h == kShowPadControl) {
        OnShowKey(pressed);
        return true;
    }
    // The two pad tables are indexed differently: keypadLabels_ by key index, kPadVirtualKeys by
    // control number. Control 7 is key 0, named "Keypad 7", and its virtual key is entry 7, 0x67.
    // Mixing up h and m would show one key and type another.
    const int32_t m = NumpadKeyFromControl(uint32_t(h));
    keyKind_ = kPadKeyKind;
    keyIndex_ = m;
    keyLayer_ = GetCurrentModifierLayer();
    CQVSurfaceControlSmartSwitch* key = unit->GetPadKey(h);
    currentLabel_ = LabelOf(key);
    const bool hasCommands = key != nullptr && HasBoundCommands(*key);
    if (IsShowMode()) {
        // A key without commands of its own still types its keypad character, so its built-in name
        // is shown instead of an empty label.
        shownLabel_ = hasCommands ? currentLabel_ : keypadLabels_[size_t(m)].get();
        Notify(kEventShowKey);
        ShowKey(kPadKeyKind, m, keyLayer_);
        return true;
    }
    // Bound commands take the place of the keypad character; false hands the event on to them.
    if (hasCommands)
        return false;
    const uint16_t virtualKey = kPadVirtualKeys[size_t(h)];
    if (virtualKey == 0)
        return true;
    // The Return key is an extended key.
    const uint32_t flags =
        (virtualKey == kReturnKey ? CKeyRecord::kExtended : 0u) | (pressed ? 0u : CKeyRecord::kRelease);
    // One record per event: the press goes in without the release flag and the release with it, so
    // the key stays down for as long as it is held.
    GetCurrentWorkstationInjector()->InjectKeySequence({CKeyRecord{flags, 0, 0, virtualKey}});
    return true;
}

void TransportUnitPersonality::OnShowKey(bool pressed)
{
    // The latch decides whether this press or release changes anything; if not, neither the
    // display nor the foreground window is touched.
    if (!showLatch_.Update(pressed ? LatchState::kFirstDown : LatchState::kFirstUp))
        return;
    if (IsShowMode()) {
        // The mode is saved before it is overwritten, so that leaving show mode returns to what
        // the page showed, for example the monitor value.
        savedDisplayMode_ = displayMode_;
        displayMode_ = kDisplayShow;
        Notify(kEventDisplayMode);
        // Saved before ShowKey opens the assignment, so that the window restored on leaving is the
        // one that was in front until then.
        if (environment_.saveForegroundWindow)
            environment_.saveForegroundWindow();
        ShowKey(keyKind_, keyIndex_, keyLayer_);
        return;
    }
    displayMode_ = savedDisplayMode_;
    Notify(kEventDisplayMode);
    if (environment_.restoreForegroundWindow)
        environment_.restoreForegroundWindow();
}

bool TransportUnitPersonality::OnApplicationKey(int32_t /*u*/, bool pressed)
{
    // The LEDs change only when the switcher accepts the new state, and then on all transport
    // units, not just the one whose key was pressed. The result is false either way, so the key's
    // commands run as well.
    if (SetApplicationSwitcher(pressed))
        for (const std::shared_ptr<SurfaceInfoTU>& unit : TransportUnits())
            if (CQVSurfaceControlSwitch* key =
                    unit != nullptr ? unit->GetUnitSwitch(SurfaceInfoTU::kApplicationSwitch) : nullptr)
                key->GetLed()->Output(pressed, false, 0);
    return false;
}

bool TransportUnitPersonality::OnFootSwitch(int32_t /*u*/, bool pressed)
{
    // Without a node the pedal changes no mode here, but its commands still run.
    if (CKyNodeQV2* node = GetNode())
        node->Banking().TransportButtonsMode(pressed);
    return false;
}

CKyNodeQV2* TransportUnitPersonality::GetTransportNode() const
{
    CKyNodeManager* manager = CKyNodeManager::Instance();
    return manager != nullptr ? manager->GetNodeForSurface(TransportUnitPersonality::kTransportSurface) : nullptr;
}

void TransportUnitPersonality::SetWheelKeyColour(int32_t sectionId, int32_t controlId, const tLedColour& colour)
{
    CQV2Surface* root = CQV2Surface::Current();
    const std::shared_ptr<CQV2SurfaceSection> section = root != nullptr ? root->GetSection(sectionId) : nullptr;
    CQVSurfaceControlSmartSwitch* key = section != nullptr ? section->GetKey(controlId) : nullptr;
    if (key == nullptr)
        return;
    // A plain key gets no colour but still receives the output below. The colour is set first, so
    // that output already goes to an LED with its new colour.
    if (!key->IsPlain())
        CSurfaceHWAdapter::Current().SetLedColour(key->GetLed(), colour);
    key->GetLed()->Output(false, false, 0);
}

bool TransportUnitPersonality::OnShiftKey(int32_t /*u*/, int32_t /*dir*/, bool pressed)
{
    // "Shift Left" is the latch's first key; the unit has no second.
    if (UpdateShiftLatch(pressed ? LatchState::kFirstDown : LatchState::kFirstUp))
        ApplyShiftLayer();
    // The key's commands run whether or not the latch changed the layer.
    return false;
}

void TransportUnitPersonality::OnShiftChanged()
{
    // Read once, so the shift LEDs of all units show the same state.
    const bool shifted = IsShiftLayerSet();
    const std::vector<std::shared_ptr<SurfaceInfoTU>> units = TransportUnits();
    for (const std::shared_ptr<SurfaceInfoTU>& unit : units)
        if (CQVSurfaceControlSwitch* key =
                unit != nullptr ? unit->GetUnitSwitch(SurfaceInfoTU::kShiftLeftSwitch) : nullptr)
            key->GetLed()->Output(shifted, false, 0);
    // Key LEDs can depend on the layer, so both key sections are refreshed once the shift LEDs are
    // done. A unit without built controls may have no section, hence the checks.
    for (const std::shared_ptr<SurfaceInfoTU>& unit : units) {
        if (unit == nullptr)
            continue;
        if (const auto section = unit->GetSoftKeySection())
            section->UpdateKeyLeds();
        if (const auto section = unit->GetWheelSection())
            section->UpdateKeyLeds();
    }
}

void TransportUnitPersonality::SetDisplayMode(int32_t mode)
{
    // Asking for the mode already shown raises no event, which spares the page from rebuilding its
    // items.
    if (mode == displayMode_)
        return;
    displayMode_ = mode;
    Notify(kEventDisplayMode);
}

void TransportUnitPersonality::RequestModeA()
{
    // The knob page is shown only while at least one wheel drives the assignable knob; otherwise
    // the request is dropped.
    if (jogFunction_ != kFunctionAssignableKnob && shuttleFunction_ != kFunctionAssignableKnob)
        return;
    SetDisplayMode(kDisplayAssignableKnob);
    // Sent even when the mode was already right and SetDisplayMode raised nothing, because the
    // value may have changed. The mode goes first, so the page has its items before the value
    // arrives.
    Notify(kEventAssignableKnob);
}

void TransportUnitPersonality::RequestModeB()
{
    // The same rule as in RequestModeA, for a wheel that drives the monitor.
    if (jogFunction_ != kFunctionMonitor && shuttleFunction_ != kFunctionMonitor)
        return;
    SetDisplayMode(kDisplayMonitor);
    Notify(kEventMonitor);
}

void TransportUnitPersonality::SetWheelFunction(int32_t wheel, int32_t function)
{
    if (wheel != 0 && wheel != 1)
        return;
    (wheel == 0 ? jogFunction_ : shuttleFunction_) = function;
    // A wheel that stops driving a value must not hide the value the other one still drives. With
    // the shuttle on the monitor, setting the jog to kFunctionNone gives kDisplayMonitor; with
    // neither on a value it gives kDisplayNormal.
    const int32_t other = wheel == 0 ? shuttleFunction_ : jogFunction_;
    if (function >= kFunctionNone && function <= kFunctionCustomKeys)
        displayMode_ = other == kFunctionAssignableKnob ? kDisplayAssignableKnob
                       : other == kFunctionMonitor      ? kDisplayMonitor
                                                        : kDisplayNormal;
    else if (function == kFunctionAssignableKnob)
        displayMode_ = kDisplayAssignableKnob;
    else if (function == kFunctionMonitor)
        displayMode_ = kDisplayMonitor;
    // Raised even if the mode stays the same, unlike in SetDisplayMode. A function outside the
    // cases above leaves the mode alone but still raises the event.
    Notify(kEventDisplayMode);
}

std::optional<CAppInfo> TransportUnitPersonality::FocusedApplication() const
{
    return environment_.focusedApplication ? environment_.focusedApplication() : std::nullopt;
}

void TransportUnitPersonality::ForgetApplication(const CAppInfo& record)
{
    // Erasing an application that was never remembered does nothing.
    remembered_.erase(record);
    // Both labels are borrowed from keys or from keypadLabels_, so they are pointed at the member
    // emptyLabel_ rather than kept. It is not null, so code that reads their text needs no check.
    currentLabel_ = &emptyLabel_;
    shownLabel_ = &emptyLabel_;
}

void TransportUnitPersonality::RememberFunction(int32_t key)
{
    const std::optional<CAppInfo> application = FocusedApplication();
    // Stores a copy of the text, which stays valid when the key's label changes or goes. A second
    // call with the same key replaces the first; without a focused application nothing is stored.
    if (application)
        remembered_[*application][key] = currentLabel_->GetText();
}

std::optional<CTransportUnitDisplaySource::tShownLabel> TransportUnitPersonality::CopyShownLabel() const
{
    // The label belongs to a key and can go away, so its contents are copied out under the
    // application lock and the caller never holds the pointer.
    KyScopedLock held(KyGlobalAppLock());
    const CQV_LCDLabel* label = shownLabel_;
    if (label == nullptr)
        return std::nullopt;
    return tShownLabel{label->GetText(), label->GetLayout(), label->GetIcon(), label->GetFont(), label->GetFontSize()};
}

std::u16string TransportUnitPersonality::GetRememberedFunctionName() const
{
    if (jogFunction_ == kFunctionNone)
        return {};
    const std::optional<CAppInfo> application = FocusedApplication();
    if (!application)
        return {};
    const auto entry = remembered_.find(*application);
    if (entry == remembered_.end())
        return {};
    // Picks the lowest key that is not negative: with entries for -1, 3 and 7 it returns the text
    // of 3. With negative keys alone the name is empty.
    const auto lowest = entry->second.lower_bound(0);
    return lowest != entry->second.end() ? lowest->second : std::u16string();
}
