/*
 * Turns wheel, nudge and mode switch events into HUI messages on the first port. Wheel motion and
 * nudges meet in Wheel, which accumulates movement and sends either jog values or, in the other
 * modes, clicks taken from the kEditModes table. SelectMode clicks the keys for leaving the old
 * mode and entering the new one, then moves the switch LED. Reports from the port come back
 * through OnHuiLed, which can end or adopt a mode, and OnPing, which releases modifier keys once
 * the wheel has rested. Pings must therefore keep arriving for held modifiers to be let go.
 */
#include "HuiEditController.h"

#include <algorithm>
#include <cmath>

#include "CalderHuiTop.h"
#include "HuiAttributeKeys.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace {

constexpr int32_t kEditProcessorType = 1;
constexpr int32_t kEditLayoutRule = 5;
constexpr uint32_t kAttribute55 = 55;
constexpr uint32_t kModeSwitchAttribute = 71;
constexpr int32_t kSteppedSwitch = 3;
constexpr int32_t kNoLayoutName = -1;
constexpr uint8_t kCursorZone = 13;
constexpr uint8_t kModifierZone = 8;
constexpr int64_t kStepGapMs = 30;
constexpr int64_t kModifierPauseMs = 30;
constexpr int64_t kModifierReleaseMs = 500;

enum Mode : int32_t {
    kJog = 0,
    kShuttle = 1,
    kSlip = 3,
    kTrimSelectionTail = 7,
    kZoomHoriz = 8,
    kZoomWave = 9,
    kNudge = 10,
};

struct ZonePort {
    uint8_t zone;
    uint8_t port;
};

struct EditMode {
    const char16_t* name;
    int32_t layoutName;
    // Held during the mode's wheel steps (modes 3 to 7).
    uint8_t modifiers[2];
    // Wheel steps forward and backward.
    ZonePort forward;
    // An empty {} means zone 0, port 0, not "no click"; jog and shuttle never use these because
    // Wheel sends them to SendJog.
    ZonePort backward;
    // The key clicked as many times on entering and on leaving the mode.
    ZonePort key;
    // Counts of 0 leave key unused, as in the modes that have no key of their own.
    int32_t entering;
    int32_t leaving;
};

constexpr ZonePort kMoveForward{20, 1};
constexpr ZonePort kMoveBackward{21, 3};
// Marks an unused modifier slot; 0 cannot serve because it is a real modifier port, used by Slip.
constexpr uint8_t kNone = HuiEditController::kNoPort;

constexpr ZonePort kScrub{13, 5};
constexpr ZonePort kShuttleKey{13, 6};
constexpr ZonePort kZoom{13, 2};

// The row index is both the mode number and the control id of its switch, so the order must match
// enum Mode and the range in HoldsModifiers.
constexpr EditMode kEditModes[HuiEditController::kModes] = {
    {u"Jog", 6, {kNone, kNone}, {}, {}, kScrub, 1, 1},
    {u"Shuttle", 7, {kNone, kNone}, {}, {}, kShuttleKey, 1, 1},
    {u"Move", kNoLayoutName, {kNone, kNone}, kMoveForward, kMoveBackward, {}, 0, 0},
    {u"Slip", kNoLayoutName, {0, kNone}, kMoveForward, kMoveBackward, {}, 0, 0},
    {u"Trim Head", kNoLayoutName, {5, kNone}, kMoveForward, kMoveBackward, {}, 0, 0},
    {u"Trim Tail", kNoLayoutName, {4, kNone}, kMoveForward, kMoveBackward, {}, 0, 0},
    {u"Trim Selctn Head", kNoLayoutName, {1, 5}, kMoveForward, kMoveBackward, {}, 0, 0},
    {u"Trim  Selctn Tail", kNoLayoutName, {1, 4}, kMoveForward, kMoveBackward, {}, 0, 0},
    {u"Zoom Horiz", 10, {kNone, kNone}, {13, 3}, {13, 1}, kZoom, 1, 2},
    {u"Zoom Wave", 11, {kNone, kNone}, {13, 0}, {13, 4}, kZoom, 1, 2},
    {u"Nudge", kNoLayoutName, {kNone, kNone}, {10, 2}, {10, 0}, {}, 0, 0},
};

constexpr uint8_t kZoomLed = 2;
constexpr uint8_t kScrubLed = 5;
constexpr uint8_t kShuttleLed = 6;

bool HoldsModifiers(int32_t mode)
{
    return mode >= kSlip && mode <= kTrimSelectionTail;
}

}  // namespace

HuiEditController::HuiEditController(CalderHuiTop& top)
    : m_top(top), m_modifierStopwatch(top.GetClock()), m_stepStopwatch(top.GetClock())
{
    SetAttributeInt32Int32(kHuiProcessorType, kEditProcessorType, 0);
    SetAttributeInt32Int32(kHuiLayoutRule0, kEditLayoutRule, 0);
    SetAttributeInt32Int32(kHuiContainsSoftKeys, 1, 0);
    SetAttributeInt32Int32(kAttribute55, 0, 0);
    SetAttributeInt32String(kHuiUserVisibleName, u"Left Edit", 0);
    SetPersistenceID(u"Left Edit");

    m_wheel.SetId(kWheelId);
    m_wheel.Bind([this](tEVT event, uint32_t extra, uint32_t id, uint32_t member, uint32_t primitiveIndex,
                        KyPrimitiveControl* primitive, uint16_t value, void* payload) {
        OnWheel(event, extra, id, member, primitiveIndex, primitive, value, payload);
    });
    AddControl(&m_wheel.Control());
    RegisterControl(kWheelId, &m_wheel);

    SetUpSwitch(m_nudgeForward, kNudgeForwardId, 2, u"Nudge Forward", false);
    SetUpSwitch(m_nudgeBackward, kNudgeBackwardId, 3, u"Nudge Backward", false);
    for (int32_t mode = 0; mode < kModes; ++mode) {
        const EditMode& row = kEditModes[mode];
        // Mode switches take ids 0 to 10. Id 11 stays free because it equals kNoMode; the wheel
        // and nudge switches use 12 to 14.
        SetUpSwitch(m_modeSwitches[size_t(mode)], uint32_t(mode), row.layoutName, row.name, true);
    }
}

HuiEditController::~HuiEditController()
{
    // No handler may run while the controls go.
    DestroyLibraryObject();
}

void HuiEditController::SetUpSwitch(HuiKyControlEditSwitch& control, uint32_t id, int32_t layoutName,
                                    const char16_t* name, bool modeSwitch)
{
    KyControlSwitch& s = control.Control();
    KyPrimitiveControl* state = nullptr;
    s.GetPrimitive(0, state);
    // The cast also yields null when GetPrimitive left state null, so one test covers a missing
    // and a differently typed primitive.
    if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(state))
        kind->SetSwitchMode(kSteppedSwitch);
    s.SetId(id);
    if (modeSwitch)
        s.SetAttributeInt32Int32(kModeSwitchAttribute, 1, 0);
    if (layoutName != kNoLayoutName)
        s.SetAttributeInt32Int32(kHuiLayoutName0, layoutName, 0);
    s.SetAttributeInt32String(kHuiUserVisibleName, name, 0);
    s.SetPersistenceID(name);
    s.SetLedOverride(true);
    if (state != nullptr) {
        // Two values, 0 and 1, are set up; OnModeSwitch acts on the 1.
        state->Initialize(0, 2);
        state->LoadValueTableInterpolatedInt32(0, 1);
    }
    if (modeSwitch) {
        control.Bind([this](tEVT event, uint32_t extra, uint32_t cid, uint32_t member, uint32_t primitiveIndex,
                            KyPrimitiveControl* primitive, uint16_t value, void* payload) {
            OnModeSwitch(event, extra, cid, member, primitiveIndex, primitive, value, payload);
        });
    } else {
        control.Bind([this](tEVT event, uint32_t extra, uint32_t cid, uint32_t member, uint32_t primitiveIndex,
                            KyPrimitiveControl* primitive, uint16_t value, void* payload) {
            OnNudge(event, extra, cid, member, primitiveIndex, primitive, value, payload);
        });
    }
    AddControl(&s);
    RegisterControl(id, &control);
}

void HuiEditController::OnModeSwitch(tEVT, uint32_t, uint32_t controlId, uint32_t, uint32_t, KyPrimitiveControl*,
                                     uint16_t value, void*)
{
    if (value == 1 && controlId < uint32_t(kModes))
        SelectMode(int32_t(controlId));
}

void HuiEditController::OnNudge(tEVT, uint32_t, uint32_t controlId, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t,
                                void*)
{
    // A nudge is a wheel movement of one unit at scale 1, so it follows the current mode. In jog
    // mode that is 128 steps, sent as the capped value 127 forward or 63 backward.
    Wheel(1, controlId == kNudgeForwardId ? 1 : -1);
}

void HuiEditController::OnWheel(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t,
                                void* payload)
{
    if (payload == nullptr)
        return;
    const auto* motion = static_cast<const HuiWheelMotion*>(payload);
    Wheel(motion->scale, motion->movement);
}

void HuiEditController::Wheel(int32_t scale, int32_t movement)
{
    // Movement adds up across events, so slow turns still reach a step; opposite turns cancel out,
    // and a sum of zero sends nothing.
    m_wheelAccumulator += float(movement);
    if (m_wheelAccumulator == 0)
        return;
    if (m_mode == kJog || m_mode == kShuttle)
        m_wheelAccumulator -= SendJog(m_wheelAccumulator, scale);
    else
        m_wheelAccumulator -= ModeWheelStep(m_wheelAccumulator, scale);
}

float HuiEditController::SendJog(float accumulated, int32_t scale)
{
    // A scale of 0 or below has no steps: its movement is dropped.
    if (scale <= 0)
        return accumulated;
    // One step is scale / 128 units. At scale 256 it is 2 units, so 5 units send 2 steps, value
    // 66, and leave 1 unit in the accumulator.
    const float perStep = float(scale) / 128.0f;
    const int32_t steps = int32_t(std::trunc(accumulated / perStep));
    if (steps == 0)
        return 0;
    // Forward steps map to 65 to 127 and backward steps to 1 to 63. Steps above the cap are not
    // sent later, since the return value counts them as consumed.
    const int32_t value = steps > 0 ? std::min(64 + steps, 127) : std::min(-steps, 63);
    // Here 13 is the controller number of the jog message; elsewhere the same constant is a switch
    // zone.
    if (HUIReruraz* first = m_top.GetHuiPort(0))
        first->SendControlChange(kCursorZone, uint8_t(value));
    return float(steps) * perStep;
}

float HuiEditController::ModeWheelStep(float accumulated, int32_t scale)
{
    // Above scale 32, a click needs scale / 32 whole units: at scale 128 that is 4, so 3 units
    // stay in the accumulator. At smaller scales any movement is enough.
    if (scale > 32 && std::floor(std::fabs(accumulated)) < float(scale) * 0.03125f)
        return 0;
    // Movement within 30 ms of the last step is reported as consumed and so discarded; otherwise
    // clicks would continue after the wheel had stopped.
    if (m_stepStopwatch.ElapsedMs() < kStepGapMs)
        return accumulated;
    if (m_mode >= 0 && m_mode < kModes) {
        const EditMode& row = kEditModes[m_mode];
        // The modifiers must be down before the click. They stay down between steps, and each step
        // restarts the time that OnPing measures.
        if (HoldsModifiers(m_mode)) {
            if (!m_modifiersHeld)
                PressModifiers();
            m_modifierStopwatch.Start();
        }
        // However large the movement, one click is sent and the whole amount is consumed.
        const ZonePort& click = accumulated >= 0 ? row.forward : row.backward;
        Click(click.zone, click.port);
        if (m_mode == kNudge)
            m_top.ResetFollowedText();
    }
    m_stepStopwatch.Start();
    return accumulated;
}

void HuiEditController::SelectMode(int32_t mode)
{
    // Choosing the active mode again switches it off.
    if (mode == m_mode)
        mode = kNoMode;
    // This must run while m_mode still holds the old mode, because ApplyModeChange reads it to
    // find the keys to leave with.
    ApplyModeChange(mode);
    if (mode == m_mode)
        return;
    // kNoMode equals the size of m_modeSwitches, so indexing with it would run past the end.
    if (m_mode != kNoMode)
        m_modeSwitches[size_t(m_mode)].SetLed(0);
    if (mode != kNoMode)
        m_modeSwitches[size_t(mode)].SetLed(1);
    m_mode = mode;
}

void HuiEditController::ApplyModeChange(int32_t mode)
{
    // Leaving comes before entering, even when both use the same key: going from Zoom Horiz to
    // Zoom Wave clicks the zoom key twice, then once more.
    if (m_mode >= 0 && m_mode < kModes) {
        const EditMode& leaving = kEditModes[m_mode];
        for (int32_t n = 0; n < leaving.leaving; ++n)
            Click(leaving.key.zone, leaving.key.port);
        if (HoldsModifiers(m_mode)) {
            if (m_modifiersHeld)
                ReleaseModifiers();
            // Cleared only after the release, since ReleaseModifiers reads the ports from here.
            m_modifierPorts = {kNoPort, kNoPort};
        }
    }
    if (mode >= 0 && mode < kModes) {
        const EditMode& entering = kEditModes[mode];
        for (int32_t n = 0; n < entering.entering; ++n)
            Click(entering.key.zone, entering.key.port);
        if (HoldsModifiers(mode))
            m_modifierPorts = {entering.modifiers[0], entering.modifiers[1]};
    }
}

void HuiEditController::PressModifiers()
{
    HUIReruraz* first = m_top.GetHuiPort(0);
    for (uint8_t port : m_modifierPorts) {
        if (port == kNoPort)
            continue;
        if (first != nullptr)
            first->SendSwitch(kModifierZone, port, true);
        // The pause follows each key, so a mode with two modifiers waits twice, 60 ms in all,
        // before its first click.
        HuiPauseMs(m_top.GetClock(), kModifierPauseMs);
    }
    m_modifiersHeld = true;
}

void HuiEditController::ReleaseModifiers()
{
    HUIReruraz* first = m_top.GetHuiPort(0);
    for (uint8_t port : m_modifierPorts) {
        if (port != kNoPort && first != nullptr)
            first->SendSwitch(kModifierZone, port, false);
    }
    m_modifiersHeld = false;
}

void HuiEditController::OnPing()
{
    // Each wheel step restarts the stopwatch, so the keys are released at the first ping more than
    // 500 ms after the last step.
    if (HoldsModifiers(m_mode) && m_modifiersHeld && m_modifierStopwatch.ElapsedMs() > kModifierReleaseMs)
        ReleaseModifiers();
}

// Changes m_mode directly instead of through SelectMode, so following the port's state sends no
// clicks back to it.
void HuiEditController::OnHuiLed(uint8_t zone, uint8_t port, bool on)
{
    if (zone != kCursorZone)
        return;
    // The zoom LED is mirrored on the active zoom switch, but the mode itself stays selected when
    // it goes dark.
    if (port == kZoomLed) {
        if (m_mode == kZoomHoriz || m_mode == kZoomWave)
            m_modeSwitches[size_t(m_mode)].SetLed(on ? 1 : 0);
    } else if (port == kScrubLed) {
        if (m_mode == kJog && !on) {
            m_modeSwitches[kJog].SetLed(0);
            m_mode = kNoMode;
        }
    } else if (port == kShuttleLed) {
        if (m_mode == kShuttle && !on) {
            m_modeSwitches[kShuttle].SetLed(0);
            m_mode = kNoMode;
        } else if (m_mode == kNoMode && on) {
            m_modeSwitches[kShuttle].SetLed(1);
            m_mode = kShuttle;
        }
    }
}

void HuiEditController::Click(uint8_t zone, uint8_t port)
{
    if (HUIReruraz* first = m_top.GetHuiPort(0))
        first->SendSwitchClick(zone, port);
}
