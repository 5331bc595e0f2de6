/*
 * Routes input from the control units to what it drives and writes LED states back to them.
 * BuildHandlerTable gives the controls of each built unit hooks that carry the unit's list index;
 * when an event arrives, the handler typically looks up its target afresh, be it a node section,
 * the selected strip's knob-set manager or the edit controller, and does nothing if it is absent.
 * The handlers share the strip context, the wheel's function and carried fraction, and the
 * interceptor, which has its own lock. The object must already be owned by a shared_ptr when
 * BuildHandlerTable runs, and the wheel has no effect until SetWheelFunction picks a function.
 */
#include "ControlUnitPersonality.h"
#include "surfaceapp/units/base/PersonalityUnits.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/QLSLog.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/knobsets/CKyKnobSetManager.h"
#include "surfaceapp/model/CQV2SurfaceSectionFader.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeSection.h"
#include "surfaceapp/sections/CKySurfaceQV2EditControl.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/StripKnobSets.h"
#include "surfaceapp/units/base/UnitGlobalKeys.h"
#include "surfaceapp/units/base/UnitStrips.h"
#include "surfaceapp/units/base/WheelSensitivity.h"
#include "surfaceapp/units/control/SurfaceInfoCU.h"

namespace {

// Accepts a null key and a key without an LED, so callers can pass the result of a switch lookup
// straight in.
void SetSwitchLed(CQVSurfaceControlSwitch* key, bool on, int32_t blink = 0)
{
    if (key != nullptr && key->GetLed() != nullptr)
        key->GetLed()->Output(on, false, blink);
}

}  // namespace

// The units entry yields a null list, with which RefreshStrip does nothing and OnSoftKey leaves an
// unintercepted key unconsumed; a caller that wants units driven replaces that entry.
ControlUnitPersonality::Environment ControlUnitPersonality::DefaultEnvironment()
{
    Environment environment;
    environment.units = [] { return static_cast<const QV2SurfaceList*>(nullptr); };
    environment.wheelSensitivity = [] { return WheelSensitivitySetting(CDeravuSettings::kWheelControlJog); };
    environment.clock = [] { return KyTickClock::MakeSteady(); };
    environment.zeroDbOnShiftTouch = &UnitStrips::ZeroDbOnShiftTouchSetting;
    return environment;
}

// The clock is read from environment_, not from the parameter, which has been moved from by then.
// This relies on environment_ being declared before waitClock_ in the class, since members are
// initialised in declaration order.
ControlUnitPersonality::ControlUnitPersonality(Environment environment)
    : SurfacePersonality(kUnitType, kStripsPerUnit),
      environment_(std::move(environment)),
      waitClock_(environment_.clock ? environment_.clock() : KyTickClock::MakeSteady()),
      cellSwitchHelper_(std::make_shared<KyWorkQueueHelper>()),
      context_(std::make_shared<CStripContext>()),
      wheelAcceleration_(std::make_shared<NKnobSetWorld::CKnobAccelerationContext>())
{
    // Installs the default, because Intercept calls interceptor_ without testing it for empty.
    ResetSoftKeyInterceptor();
    // The node's knob-set managers find the context through the base.
    SetStripContext(context_);
}

ControlUnitPersonality::~ControlUnitPersonality()
{
    // Runs before any member is destroyed. The argument is false when the destructor itself runs
    // on the queue's own thread, and true on any other.
    cellSwitchHelper_->CancelAll(!cellSwitchHelper_->IsQueueThread());
    // Declared ahead of the lock guard on purpose: locals are destroyed in reverse order, so the
    // interceptor's captures are freed once the lock is released.
    Interceptor released;  // let go after the lock
    KyScopedLock held(interceptorLock_);
    released = std::move(interceptor_);
}

// Declines each key, so OnSoftKey goes on to its auto-repeat handling and OnSoftKeyPage reports
// the event as not consumed.
bool ControlUnitPersonality::DefaultInterceptor(int32_t, int32_t, bool)
{
    return false;
}

void ControlUnitPersonality::SetSoftKeyInterceptor(Interceptor interceptor)
{
    // An empty interceptor is replaced by the default before the lock is taken, which keeps
    // interceptor_ callable at all times after construction.
    if (!interceptor)
        interceptor = &ControlUnitPersonality::DefaultInterceptor;
    KyScopedLock held(interceptorLock_);
    std::swap(interceptor_, interceptor);  // the one replaced goes after the lock
}

// Reads the same flag that Intercept hands to the interceptor, so both give the screen the same
// view of the layer.
bool ControlUnitPersonality::IsSurfaceShiftOn() const
{
    return IsShiftLayerSet();
}

void ControlUnitPersonality::ResetSoftKeyInterceptor()
{
    SetSoftKeyInterceptor({});
}

bool ControlUnitPersonality::Intercept(int32_t key, int32_t value)
{
    // The interceptor is copied under the lock and called without it. It may therefore set or
    // reset the interceptor itself, and a replacement on another thread can't destroy the one that
    // is running; a replaced interceptor may still finish a call that had already begun.
    Interceptor interceptor;
    {
        KyScopedLock held(interceptorLock_);
        interceptor = interceptor_;
    }
    return interceptor(key, value, IsShiftLayerSet());
}

// The position in this vector is the index u that the handlers carry. Empty entries keep their
// place so that later units keep their index, and callers have to test each entry for null.
std::vector<std::shared_ptr<SurfaceInfoCU>> ControlUnitPersonality::ControlUnits() const
{
    return PersonalityUnits::OfType<SurfaceInfoCU>(environment_.units ? environment_.units() : nullptr, kUnitType);
}

// Must not be called from the constructor: weak_from_this is empty until a shared_ptr owns the
// object, and the hooks would then reach nothing. The unit indexes are fixed in the hooks at this
// call, so they describe the list as it was then.
void ControlUnitPersonality::BuildHandlerTable()
{
    const std::vector<std::shared_ptr<SurfaceInfoCU>> units = ControlUnits();
    // The count includes empty entries and units whose controls are not built, in step with the
    // indexes handed out below.
    SetUnitCount(int32_t(units.size()));
    const std::weak_ptr<ControlUnitPersonality> weak = weak_from_this();
    // A hook reaches the personality only while it exists.
    auto bind = [&weak](auto handler) { return PersonalityUnits::WeakHook(weak, handler); };
    for (size_t index = 0; index < units.size(); ++index) {
        const std::shared_ptr<SurfaceInfoCU>& unit = units[index];
        // A skipped unit still uses up its index, so the units after it are not renumbered.
        if (unit == nullptr || !unit->AreControlsBuilt())
            continue;
        const int32_t u = int32_t(index);
        // This helper captures by reference because it is used only within this pass of the loop.
        // The handlers given to it outlive the loop and so capture u, k and dir by value.
        auto key = [&](CQVSurfaceControl* control, auto handler) {
            SurfaceInfo::SetInputHandler(control, bind(handler));
        };
        key(unit->GetUnitSwitch(SurfaceInfoCU::kBack),
            [u](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnBackKey(u, v != 0); });
        // Left and right keys share one handler per pair and differ only in dir: -1 for left, 1
        // for right.
        for (int32_t dir : {-1, 1}) {
            const bool left = dir < 0;
            key(unit->GetUnitSwitch(left ? SurfaceInfoCU::kPageLeft : SurfaceInfoCU::kPageRight),
                [u, dir](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnPageKey(u, dir, v != 0); });
            key(unit->GetUnitSwitch(left ? SurfaceInfoCU::kBankLeft : SurfaceInfoCU::kBankRight),
                [dir](ControlUnitPersonality& p, int32_t v, int32_t) {
                    return UnitGlobalKeys::BankKey(p, dir, v != 0);
                });
            key(unit->GetUnitSwitch(left ? SurfaceInfoCU::kNudgeLeft : SurfaceInfoCU::kNudgeRight),
                [dir](ControlUnitPersonality& p, int32_t v, int32_t) {
                    return UnitGlobalKeys::NudgeKey(p, dir, v != 0);
                });
            key(unit->GetUnitSwitch(left ? SurfaceInfoCU::kShiftLeft : SurfaceInfoCU::kShiftRight),
                [dir](ControlUnitPersonality& p, int32_t v, int32_t) {
                    return UnitGlobalKeys::ShiftKey(p, dir, v != 0);
                });
        }
        // The switch's position picks its code from kTransportCodes: position 0 sends 8, position
        // 1 sends 4, position 2 sends 5.
        for (int i = 0; i < SurfaceInfoCU::kTransportSwitchCount; ++i)
            key(unit->GetTransportSwitch(i),
                [u, code = kTransportCodes[size_t(i)]](ControlUnitPersonality& p, int32_t v, int32_t) {
                    return p.OnTransportKey(code, u, v != 0);
                });
        key(unit->GetUnitSwitch(SurfaceInfoCU::kApplication),
            [u](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnApplicationKey(u, v != 0); });
        key(unit->GetUnitSwitch(SurfaceInfoCU::kStartStop),
            [u](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnStartStopKey(u, v != 0); });
        key(unit->GetUnitSwitch(SurfaceInfoCU::kFoot),
            [u](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnFootSwitch(u, v != 0); });
        for (int32_t k = 0; k < SurfaceInfoCU::kStripCount; ++k) {
            SurfaceInfo::SetInputHandlers(
                unit->GetStripFader(k),
                bind([u, k](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnFaderMove(u, k, v); }),
                bind([u, k](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnFaderTouch(u, k, v != 0); }));
            using Handler = bool (ControlUnitPersonality::*)(int32_t, int32_t, bool);
            // GetStripSwitch numbers: "On" 0, "Solo" 1, "Record" 2, "ChanSelect" 4.
            const std::pair<int, Handler> switches[] = {{0, &ControlUnitPersonality::OnStripOn},
                                                        {4, &ControlUnitPersonality::OnStripSelect},
                                                        {2, &ControlUnitPersonality::OnStripRecord},
                                                        {1, &ControlUnitPersonality::OnStripSolo}};
            // The init-capture copies the member pointer under a new name, since a structured
            // binding can't be captured directly before C++20.
            for (const auto& [number, handler] : switches)
                key(unit->GetStripSwitch(k, number), [u, k, h = handler](ControlUnitPersonality& p, int32_t v,
                                                                         int32_t) { return (p.*h)(u, k, v != 0); });
        }
        // Only the turn handler receives the event time; touch and press are reduced to on or off.
        for (int32_t k = 0; k < SurfaceInfoCU::kScreenKnobCount; ++k) {
            CQVSurfaceControlKnob* knob = unit->GetScreenKnob(k);
            SurfaceInfo::SetInputHandlers(
                knob, bind([u, k](ControlUnitPersonality& p, int32_t v, int32_t time) {
                    return p.OnLcdKnobTurn(u, k, v, uint32_t(time));
                }),
                bind([u, k](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnLcdKnobTouch(u, k, v != 0); }));
            key(knob != nullptr ? knob->GetCenterSwitch() : nullptr,
                [u, k](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnLcdKnobPress(u, k, v != 0); });
        }
        // Soft keys pass the raw value on instead of a bool, because the interceptor is given the
        // value itself.
        for (int32_t k = 0; k < SurfaceInfoCU::kSoftKeyCount; ++k)
            key(unit->GetPhysicalKey(k),
                [u, k](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnSoftKey(u, k, v); });
        // The two physical keys after the soft keys are the page keys. The first pages by +1 and
        // reaches the interceptor as key 12, the second pages by -1 and reaches it as key 13.
        key(unit->GetPhysicalKey(SurfaceInfoCU::kSoftKeyCount),
            [u](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnSoftKeyPage(u, 1, v); });
        key(unit->GetPhysicalKey(SurfaceInfoCU::kSoftKeyCount + 1),
            [u](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnSoftKeyPage(u, -1, v); });
        key(unit->GetWheel(), [u](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnWheel(u, v); });
        key(unit->GetWheelSectionControl(0),
            [u](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnWheelSwitch1(u, v != 0); });
        key(unit->GetWheelSectionControl(1),
            [u](ControlUnitPersonality& p, int32_t v, int32_t) { return p.OnWheelSwitch2(u, v != 0); });
        // Its touch does nothing, but is taken.
        SurfaceInfo::SetInputHandlers(unit->GetMonitorKnob(),
                                      bind([u](ControlUnitPersonality& p, int32_t v, int32_t time) {
                                          return p.OnMonitorKnob(u, v, uint32_t(time));
                                      }),
                                      bind([](ControlUnitPersonality&, int32_t, int32_t) { return true; }));
    }
    // Nine per unit: its eight screen knobs and its monitor knob.
    EnsureAccelerationContexts(kContextsPerUnit * units.size());
}

// The interceptor has the first say. When it takes the key, the event is consumed and the
// auto-repeat is neither started nor stopped.
bool ControlUnitPersonality::OnSoftKey(int32_t u, int32_t k, int32_t value)
{
    if (Intercept(k, value))
        return true;
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    const QV2SurfaceList::UnitPtr unit = list != nullptr ? list->GetSurfaceOfType(kUnitType, u) : nullptr;
    // With no unit at index u the event is left unconsumed; a surface that is not a control unit
    // counts as consumed. Past this test the static_cast below is known to be valid.
    if (unit == nullptr || unit->GetType() != uint32_t(kUnitType) ||
        dynamic_cast<SurfaceInfoCU*>(unit.get()) == nullptr)
        return unit != nullptr;
    CQVSurfaceControlSwitch* key = static_cast<SurfaceInfoCU&>(*unit).GetPhysicalKey(k);
    CAutoRepeatThread* repeat = CAutoRepeatThread::Instance();
    // Only a key with a repeat frequency above 0 repeats: a value of 1 or more starts it, 0 or
    // less stops it. Either way the handler then returns false, so the event stays unconsumed.
    if (key != nullptr && repeat != nullptr && key->GetRepeatFrequency(0) > 0) {
        if (value >= 1)
            repeat->Start(key);
        else
            repeat->Stop(key);
    }
    return false;
}

// The page keys have no action of their own here; the interceptor's answer is the result.
bool ControlUnitPersonality::OnSoftKeyPage(int32_t /*u*/, int32_t dir, int32_t value)
{
    return Intercept(dir > 0 ? kPageUpKey : kPageDownKey, value);
}

// Divides the delta by 2^(-4s) and returns the whole part. With s = 0.5 the factor is 0.25, so a
// delta of 3 gives 12. With s = -0.25 the factor is 2, so a first delta of 1 gives 0 and carries
// 0.5, and a second gives 1 and carries 0. Without a sensitivity function s is 0 and deltas pass
// unchanged.
int32_t ControlUnitPersonality::ScaleWheelDelta(int32_t delta)
{
    const float sensitivity = environment_.wheelSensitivity ? environment_.wheelSensitivity() : 0.0f;
    const float factor = std::exp2(-4.0f * sensitivity);
    // The raw delta stands if the factor underflows to zero or is NaN, since the test below then
    // fails; the accumulator is left as it was.
    float result = float(delta);
    if (factor > 0) {
        const float sum = wheelAccumulator_ + float(delta) / factor;
        // Happens when the factor is tiny but not zero: s = 35 gives 2^-140, and dividing by that
        // overflows a float.
        if (!std::isfinite(sum)) {
            // An unusable sensitivity: no step, and nothing carried over.
            wheelAccumulator_ = 0;
            return 0;
        }
        // Held before the conversion: a float beyond int's range has no
        // int value. What lies beyond the limit is not carried over.
        const float held = std::clamp(sum, float(-kMaxWheelStep), float(kMaxWheelStep));
        // Truncation goes towards zero, so the carried fraction keeps the direction of the turn:
        // -1.5 gives a step of -1 and carries -0.5. A sum of 300 has been held to 255 and carries
        // 0.
        const float whole = std::trunc(held);
        wheelAccumulator_ = held - whole;
        result = whole;
    }
    // The scaled path is within the limit already; this bounds the raw delta of the path that
    // skipped the scaling.
    return std::clamp(int32_t(result), -kMaxWheelStep, kMaxWheelStep);
}

// Consumes the event in each case, including when the wheel has no function or its target is
// absent.
bool ControlUnitPersonality::OnWheel(int32_t /*u*/, int32_t delta)
{
    if (delta == 0)
        return true;
    const int32_t step = ScaleWheelDelta(delta);
    // The turn did not yet add up to a whole step; its fraction waits in the accumulator for the
    // next event.
    if (step == 0)
        return true;
    if (wheelFunction_ == kWheelEdit) {
        if (CKySurfaceQV2EditControl* edit = EditControlForWheel())
            edit->OnWheel(step);
    } else if (wheelFunction_ == kWheelCustomKeys) {
        // The keys are those of the first unit in the list, whichever unit's wheel was turned.
        const std::vector<std::shared_ptr<SurfaceInfoCU>> units = ControlUnits();
        if (units.empty() || units.front() == nullptr)
            return true;
        // One press and release per wheel event, however far it turned.
        CQVSurfaceControlSwitch* key =
            units.front()->GetWheelSectionControl(step >= 1 ? kWheelForwardKey : kWheelBackKey);
        if (key != nullptr) {
            key->OnPress();
            key->OnRelease();
        }
    } else if (wheelFunction_ == kWheelAssignableKnob) {
        if (CNodeSection* knob = TransportNodeSection(CSectionKeys::kAssignableKnob))
            knob->TurnAssignableKnob(step, kAssignableKnobTicks);
    } else if (wheelFunction_ == kWheelMonitorLevel) {
        // The wheel passes its own acceleration context, so its turns don't mix with those of a
        // unit's monitor knob.
        if (CNodeSection* monitor = TransportNodeSection(CSectionKeys::kMonitor))
            monitor->TurnMonitorKnob(kMonitorMainLevel, step, kMonitorTicks, wheelAcceleration_.get());
    }
    return true;
}

// Returns null for a missing manager as well as for a surface without a node, so callers need just
// one test.
CKyNodeQV2* ControlUnitPersonality::AttachedNode(int32_t surface)
{
    CKyNodeManager* nodes = CKyNodeManager::Instance();
    return nodes != nullptr && nodes->HasNodeForSurface(surface) ? nodes->GetNodeForSurface(surface) : nullptr;
}

CNodeSection* ControlUnitPersonality::TransportNodeSection(const char* name)
{
    CKyNodeQV2* node = AttachedNode(kTransportSurface);
    return node != nullptr ? node->FindSection(name) : nullptr;
}

// A release is consumed without effect, as is a press while the transport surface has no node. Of
// the wheel functions, only the assignable knob and the edit function act here.
bool ControlUnitPersonality::OnStartStopKey(int32_t /*u*/, bool pressed)
{
    if (!pressed || AttachedNode(kTransportSurface) == nullptr)
        return true;
    if (wheelFunction_ == kWheelAssignableKnob) {
        if (CNodeSection* knob = TransportNodeSection(CSectionKeys::kAssignableKnob))
            knob->PushAssignableKnob(true);
        // Sent even if the node has no assignable-knob section, because the push above is
        // conditional and this is not.
        CKyNodeManager::NotifyIfPresent(-1, kEventAssignableKnobPush, 0, 0);
    } else if (wheelFunction_ == kWheelEdit) {
        if (CKySurfaceQV2EditControl* edit = EditControlForWheel()) {
            // The first control unit's wheel details; none without one.
            const std::vector<std::shared_ptr<SurfaceInfoCU>> units = ControlUnits();
            // Without a first unit both details go out as 65535, the value of uint16_t(-1), and
            // the edit controller is still called.
            const bool known = !units.empty() && units.front() != nullptr;
            const SurfaceInfo::tUnitInfo info = known ? units.front()->GetUnitInfo() : SurfaceInfo::tUnitInfo{};
            edit->SetWheelDetails(known ? info.w[7] : uint16_t(-1), known ? info.w[8] : uint16_t(-1));
        }
    }
    return true;
}

bool ControlUnitPersonality::OnMonitorKnob(int32_t u, int32_t delta, uint32_t time)
{
    CKyNodeManager* nodes = CKyNodeManager::Instance();
    CKyNodeQV2* node = nodes != nullptr ? nodes->GetNodeForSurface(kMonitorSurface) : nullptr;
    CNodeSection* monitor = node != nullptr ? node->FindSection(CSectionKeys::kMonitor) : nullptr;
    if (context_ == nullptr || monitor == nullptr)
        return true;
    // The monitor knob has the last of the unit's nine contexts: unit 0 uses index 8, unit 2 uses
    // index 26. A negative u would wrap in this conversion, so u is tested before the index is
    // used.
    const size_t index = size_t(u) * kContextsPerUnit + (kContextsPerUnit - 1);
    CKnobAccelerationContext* acceleration =
        u >= 0 && index < AccelerationContexts().size() ? AccelerationContexts()[index].get() : nullptr;
    // The time has to be stored before the turn, which receives it only through this context. With
    // no context the turn gets a null pointer instead.
    if (acceleration != nullptr)
        acceleration->timeStamp = time;
    monitor->TurnMonitorKnob(IsShiftLayerSet() ? kMonitorLevel : kMonitorMainLevel, delta, kMonitorTicks, acceleration);
    return true;
}

// The accumulator is not touched, so a fraction gathered under one function carries over to the
// next.
void ControlUnitPersonality::SetWheelFunction(int32_t /*wheel*/, int32_t function)
{
    wheelFunction_ = function;
}

// Null when no strip is selected, when the selected strip has no section or when its channel strip
// yields no manager. The key handlers treat these cases alike and consume the event.
CKyKnobSetManager* ControlUnitPersonality::SelectedManager() const
{
    const std::shared_ptr<CKyNodeQV2::CChanStripInfo> selected = GetSelectedStrip();
    return selected != nullptr && selected->section != nullptr ? StripKnobSets::Of(selected->section->ChannelStrip())
                                                               : nullptr;
}

bool ControlUnitPersonality::OnBackKey(int32_t /*u*/, bool pressed)
{
    CKyKnobSetManager* manager = SelectedManager();
    if (manager == nullptr)
        return true;
    // In the normal layer the manager gets both press and release. In the shift layer only the
    // press acts, and the release returns before the LED update.
    if (!IsShiftLayerSet())
        manager->PressBackSwitch(context_.get(), pressed, kBackFlags);
    else if (pressed)
        manager->GoToKnobCell(context_.get(), std::string(), false, {}, 0, kBackFlags);
    else
        return true;
    // Comes after the manager's call because the LEDs are worked out from the page and key in the
    // context that was handed to the manager.
    UpdatePageLeds(context_->ConfigurationMode());
    return true;
}

bool ControlUnitPersonality::OnPageKey(int32_t /*u*/, int32_t dir, bool pressed)
{
    QLS::Log(QLS::kTags<QLS::kUltraVerbose>, "page: down: %d  dir: %d", int32_t(pressed), dir);
    CKyKnobSetManager* manager = SelectedManager();
    if (manager == nullptr)
        return true;
    // A dir of 0 or more pages forward. The shifted flags are the normal ones with bit 0x2000
    // added. Press and release both go to the manager.
    manager->Page(context_.get(), dir >= 0, pressed, IsShiftLayerSet() ? kPageFlagsShifted : kPageFlags);
    UpdatePageLeds(context_->ConfigurationMode());
    return true;
}

bool ControlUnitPersonality::OnApplicationKey(int32_t /*u*/, bool pressed)
{
    // The LEDs change only if the switcher accepted the new state, and then on each control unit,
    // not just the one whose key was used.
    if (SetApplicationSwitcher(pressed))
        for (const std::shared_ptr<SurfaceInfoCU>& unit : ControlUnits())
            if (unit != nullptr)
                SetSwitchLed(unit->GetUnitSwitch(SurfaceInfoCU::kApplication), pressed);
    return true;
}

// With 4 entries, page 0 lights only the right key, page 1 lights both, and pages 2 and 3 light
// only the left. With 2 entries or fewer the right key is dark on any page from 0 up, and an entry
// count of 0 needs no special case.
std::pair<bool, bool> ControlUnitPersonality::PageLeds(int32_t page, int32_t entries)
{
    return {page > 0, page < entries - 2};
}

// Works out one pair of states from the selected strip, then writes it to each unit, so all page
// keys agree. With no strip selected and no force, both keys go dark.
void ControlUnitPersonality::UpdatePageLeds(bool force)
{
    bool left = false;
    bool right = false;
    const bool selected = GetSelectedStrip() != nullptr;
    if (selected && GetSelectedStripState()) {
        // The application's own page switches light its keys.
    } else if (force) {
        left = right = true;
    } else if (CKyKnobSetManager* manager = SelectedManager()) {
        // The entries of the knob set's page list in the normal layer: one
        // more than its pages counted past the first.
        const CKyKnobSetManager::CRecord* record = manager->FindRecord(context_->key);
        // A knob set without a record counts as 0 entries, which keeps the right key dark while
        // the left one still follows the page.
        const int32_t entries = record != nullptr ? CKyKnobSetManager::CountPages(*record, false) + 1 : 0;
        std::tie(left, right) = PageLeds(context_->page, entries);
    }
    // Force is applied again at the output, so both keys light and blink even when the first
    // branch above left the pair false.
    const int32_t blink = force ? kForcedBlink : 0;
    for (const std::shared_ptr<SurfaceInfoCU>& unit : ControlUnits()) {
        if (unit == nullptr)
            continue;
        SetSwitchLed(unit->GetUnitSwitch(SurfaceInfoCU::kPageLeft), force || left, blink);
        SetSwitchLed(unit->GetUnitSwitch(SurfaceInfoCU::kPageRight), force || right, blink);
    }
}

// Writes both shift keys of each unit, since the layer flag is shared and a key on one unit
// changes it for the others.
void ControlUnitPersonality::OnShiftChanged()
{
    const bool on = IsShiftLayerSet();
    for (const std::shared_ptr<SurfaceInfoCU>& unit : ControlUnits()) {
        if (unit == nullptr)
            continue;
        SetSwitchLed(unit->GetUnitSwitch(SurfaceInfoCU::kShiftLeft), on);
        SetSwitchLed(unit->GetUnitSwitch(SurfaceInfoCU::kShiftRight), on);
    }
}

// The negative test must come before the unsigned conversion, which would turn -1 into 4294967295.
// A strip that lies on a surface of another type is left alone.
void ControlUnitPersonality::RefreshStrip(int32_t strip)
{
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    if (list == nullptr || !GetFaderSection() || strip < 0)
        return;
    const QV2SurfaceList::UnitPtr unit = list->GetSurfaceForStrip(uint32_t(strip));
    if (unit != nullptr && unit->GetType() == uint32_t(kUnitType))
        UnitStrips::ResetStripForRefresh(*this, strip);
}

// Callers share the very object that the back and page keys hand to the managers, so a page change
// made through it shows in the next LED update.
std::shared_ptr<CStripContext> ControlUnitPersonality::GetStripContext(int32_t /*strip*/)
{
    return context_;
}

// Both edges are passed on: true on press, false on release. The banking belongs to this
// personality's own node, not to the transport surface's.
bool ControlUnitPersonality::OnFootSwitch(int32_t /*u*/, bool pressed)
{
    if (CKyNodeQV2* node = GetNode())
        node->Banking().TransportButtonsMode(pressed);
    return true;
}

// Press and release are both forwarded, and the keys of each control unit drive the same section
// because the unit index is not used.
bool ControlUnitPersonality::OnTransportKey(int32_t code, int32_t /*u*/, bool pressed)
{
    CKyNodeManager* nodes = CKyNodeManager::Instance();
    CKyNodeQV2* node = nodes != nullptr ? nodes->GetNodeForSurface(kTransportSurface) : nullptr;
    if (CNodeSection* transport = node != nullptr ? node->FindSection("Transport") : nullptr)
        transport->OnTransportKey(code, pressed);
    return true;
}

// The controller is looked up at each call and not kept, so no pointer to it outlives its node in
// this class. Each step can end in null, and callers test the result.
CKySurfaceQV2EditControl* ControlUnitPersonality::EditControlForWheel()
{
    // Only while the wheel shows a mode; the left controller, since the
    // wheel modes name no second one.
    if (CWheelModeMonitor::GetCurrentMode(CWheelModeWheelID::Make(kUnitType, 0, 0)).function == CWheelMode::kNone)
        return nullptr;
    CKyNodeManager* nodes = CKyNodeManager::Instance();
    CKyNodeQV2* node = nodes != nullptr && nodes->HasNodeForSurface(kTransportSurface)
                           ? nodes->GetNodeForSurface(kTransportSurface)
                           : nullptr;
    CNodeSection* section = node != nullptr ? node->FindSection(kLeftEditSection) : nullptr;
    return section != nullptr ? section->EditSection() : nullptr;
}

// The two numbers belong to different numberings: the first is the key to press, the second the
// layout code whose name the wheel shows. Plain, the switch presses key 4 under the name of code
// 6; shifted, key 5 under the name of code 7.
bool ControlUnitPersonality::OnWheelSwitch1(int32_t /*u*/, bool pressed)
{
    CKyNodeManager* nodes = CKyNodeManager::Instance();
    CKyNodeQV2* node = nodes != nullptr ? nodes->GetNodeForSurface(kTransportSurface) : nullptr;
    if (IsShiftLayerSet())
        SelectEditWheelMode(node, 5, 7, pressed);
    else
        SelectEditWheelMode(node, 4, 6, pressed);
    return true;
}

// Works on the personality's own node. Plain, it presses key 7 under the name of code 10; shifted,
// key 6 under the name of code 11. This key 7 is unrelated to the layout code 7 that the first
// switch uses.
bool ControlUnitPersonality::OnWheelSwitch2(int32_t /*u*/, bool pressed)
{
    CKyNodeQV2* node = GetNode();
    if (IsShiftLayerSet())
        SelectEditWheelMode(node, 6, 11, pressed);
    else
        SelectEditWheelMode(node, 7, 10, pressed);
    return true;
}

// All the tests come before the first change, so either the wheel's mode is set and the key
// pressed, or neither happens.
void ControlUnitPersonality::SelectEditWheelMode(CKyNodeQV2* node, int32_t key, int32_t named, bool pressed)
{
    if (!pressed || node == nullptr)
        return;
    const std::shared_ptr<CWheelModeMonitor> monitor =
        CWheelModeMonitor::FindMonitor(CWheelModeWheelID::Make(kUnitType, 0, 0));
    // A wheel that shows no mode is not switched into one from here; something else has to have
    // given it a mode first.
    if (monitor == nullptr || monitor->GetMode().function == CWheelMode::kNone)
        return;
    CNodeSection* section = node->FindSection(kLeftEditSection);
    CKySurfaceQV2EditControl* edit = section != nullptr ? section->EditSection() : nullptr;
    if (edit == nullptr)
        return;
    const tString name = edit->GetControlName(named);
    if (name.empty())
        return;
    CWheelMode mode;
    mode.function = CWheelMode::kApplicationFunction;
    mode.name.assign(name.begin(), name.end());
    // The mode is set first, so whatever the key press sets off already finds the wheel showing
    // the new name.
    monitor->SetMode(mode, false);
    edit->PressKey(key);
}
