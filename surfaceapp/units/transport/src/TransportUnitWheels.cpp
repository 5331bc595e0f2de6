// The transport unit's wheels: the jog and the shuttle ring in their
// functions, the application-switcher stepping of the jog, the shuttle's
// custom-key positions and the start/stop keys.
#include "surfaceapp/units/transport/TransportUnitPersonality.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeSection.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/transport/SurfaceInfoTU.h"

namespace {

// Worker thread only.
float g_jogScalingOffset = TransportUnitPersonality::kDefaultJogScalingOffset;
// Shared by the jog, the shuttle and the application-switcher stepping.
float g_wheelAccumulator = 0;

constexpr int32_t kMaxWheelStep = 255;
constexpr float kSwitcherCountsPerStep = 32;
// "TU Wheel" children of the first moves up from position 0 and down.
constexpr int kMoveUpFromCentre = 45;
constexpr int kMoveDownFromCentre = 31;

// a held to the largest step and truncated toward zero, the rest kept in
// the accumulator. A sensitivity far out of range makes a too large for an
// integer, or infinite; nothing carries over from such an event, and one
// that is no number at all moves nothing.
int32_t TakeWhole(float a)
{
    if (std::isnan(a)) {
        g_wheelAccumulator = 0;
        return 0;
    }
    // Clamping before truncation bounds both the result and the rest: 2.75 returns 2 and keeps
    // 0.75, -2.75 returns -2 and keeps -0.75, while 300 returns 255 and keeps nothing.
    const float held = std::clamp(a, -float(kMaxWheelStep), float(kMaxWheelStep));
    const float whole = std::trunc(held);
    g_wheelAccumulator = held - whole;
    return int32_t(whole);
}

// The key of the shuttle's move from position from to position to (one
// apart); -1 for none.
int MoveKey(int32_t to, int32_t from)
{
    const bool up = to > from;
    if (from == 0)
        return up ? kMoveUpFromCentre : kMoveDownFromCentre;
    // On the positive side moves outward count up from 45 and moves back count down from 44; on
    // the negative side outward moves count up from 31 and moves back count down from 30. So 1 to
    // 2 gives 46, 2 to 1 gives 43, and -1 to 0 gives 30. Within seven positions either side the
    // runs 24 to 30, 31 to 37, 38 to 44 and 45 to 51 do not overlap.
    const int base = from > 0 ? kMoveUpFromCentre : kMoveDownFromCentre;
    return up ? base + from : base - from;
}

// The mode wheel w (0 jog, 1 shuttle) of the transport units shows.
CWheelMode ShownWheelMode(int32_t w)
{
    return CWheelModeMonitor::GetCurrentMode(
        CWheelModeWheelID::Make(uint32_t(TransportUnitPersonality::kUnitType), 0, uint32_t(w)));
}

}  // namespace

float TransportUnitPersonality::GetJogScalingOffset()
{
    return g_jogScalingOffset;
}

void TransportUnitPersonality::SetJogScalingOffset(const std::string& text)
{
    // The default goes in first, so each early return below leaves it in force instead of the
    // previous offset.
    g_jogScalingOffset = kDefaultJogScalingOffset;
    if (text.empty())
        return;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The whole text must be one finite number, with white space allowed around it: " 0.5 " is
    // taken, while "0.5x", "inf" and a value too large for a float are turned down.
    if (end == text.c_str() ||
        !std::all_of(static_cast<const char*>(end), text.c_str() + text.size(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }) ||
        !std::isfinite(value))
        return;
    g_jogScalingOffset = value;
}

float TransportUnitPersonality::GetWheelAccumulator()
{
    return g_wheelAccumulator;
}

void TransportUnitPersonality::ResetWheelAccumulator()
{
    g_wheelAccumulator = 0;
}

// Turns raw wheel counts into whole steps, carrying the fraction to the next event through the
// shared accumulator. The n given to wheelSensitivity is 0 for the jog and 2 for the shuttle,
// unlike ShownWheelMode, where the shuttle is 1.
int32_t TransportUnitPersonality::ScaleWheelDelta(int32_t n, int32_t f, int32_t delta)
{
    float s = environment_.wheelSensitivity ? environment_.wheelSensitivity(n) : 0.0f;
    if (f == kFunctionEdit) {
        // The edit mode's steps want a slower wheel.
        const CKyNodeQV2* node = AttachedNode(kTransportSurface);
        // Taking 0.9 off s makes the divisor below about 12 times larger for the jog; 0.4 makes it
        // about 3 times larger for the shuttle.
        if (node != nullptr && node->EditModeValue() == kEditModeSteps)
            s -= n == 0 ? 0.9f : 0.4f;
    } else if (f == kFunctionCustomKeys && n == 0) {
        s -= g_jogScalingOffset;
    }
    // Each quarter of sensitivity doubles the speed. With s at 0.5, g is 0.25 and a delta of 3
    // gives 12; with s at -0.5, g is 4, so a first delta of 3 gives 0 and keeps 0.75, and a second
    // gives 1 and keeps 0.5.
    const float g = std::exp2(-4.0f * s);
    // A very large s drives g to zero; delta then passes unscaled and leaves the accumulator
    // alone, which is why the result is clamped once more below.
    const int32_t r = g > 0 ? TakeWhole(g_wheelAccumulator + float(delta) / g) : delta;
    return std::clamp(r, -kMaxWheelStep, kMaxWheelStep);
}

bool TransportUnitPersonality::OnJog(int32_t /*u*/, int32_t value)
{
    // The switcher takes the jog ahead of its assigned function and without the sensitivity. A
    // value of 40 is 1.25 steps: one step now, 0.25 kept.
    if (IsApplicationSwitcherActive()) {
        const int32_t n = TakeWhole(g_wheelAccumulator + float(value) / kSwitcherCountsPerStep);
        if (n != 0)
            StepApplicationSwitcher(n);
        return false;
    }
    if (value == 0)
        return false;
    const int32_t d = ScaleWheelDelta(0, jogFunction_, value);
    if (d == 0)
        return false;
    // Handled before the node lookup, so custom keys work with no node attached. One event taps
    // one key once, however large d is; only its sign counts.
    if (jogFunction_ == kFunctionCustomKeys) {
        const int key = d >= 1 ? kJogForwardKey : kJogBackKey;
        PressWheelChild(key);
        ReleaseWheelChild(key);
        return false;
    }
    CKyNodeQV2* node = AttachedNode(kTransportSurface);
    if (node == nullptr)
        return false;
    const int32_t valueA = JogValues().first;
    if (jogFunction_ == kFunctionEdit) {
        if (CNodeSection* edit = EditControlForWheel(*node, 0))
            edit->TurnEditWheel(d);
    } else if (jogFunction_ == kFunctionAssignableKnob) {
        if (CNodeSection* knob = node->FindSection(CSectionKeys::kAssignableKnob))
            knob->TurnAssignableKnob(d, valueA);
    } else if (jogFunction_ == kFunctionMonitor) {
        if (CNodeSection* monitor = node->FindSection(CSectionKeys::kMonitor))
            monitor->TurnMonitorMainLevel(d, valueA);
    }
    return false;
}

std::pair<int32_t, int32_t> TransportUnitPersonality::JogValues() const
{
    const std::shared_ptr<SurfaceInfoTU> unit = UnitAt(0);
    if (unit == nullptr)
        return {-1, -1};
    const SurfaceInfo::tUnitInfo info = unit->GetUnitInfo();
    return {info.w[7], info.w[8]};
}

int32_t TransportUnitPersonality::ShuttleRange()
{
    // Negative means not read yet. Without unit 0 the value stays negative and the next call tries
    // again; once read, it is reused here without asking the unit.
    if (shuttleRange_ < 0)
        if (const std::shared_ptr<SurfaceInfoTU> unit = UnitAt(0))
            shuttleRange_ = 2 * int32_t(unit->GetUnitInfo().w[9]);
    return shuttleRange_;
}

CKyNodeQV2* TransportUnitPersonality::AttachedNode(int32_t surface)
{
    CKyNodeManager* nodes = CKyNodeManager::Instance();
    return nodes != nullptr && nodes->HasNodeForSurface(surface) ? nodes->GetNodeForSurface(surface) : nullptr;
}

CNodeSection* TransportUnitPersonality::EditControlForWheel(CKyNodeQV2& node, int32_t w)
{
    // Only while the wheel shows a mode; the left controller, since the
    // wheel modes name no second one.
    if (ShownWheelMode(w).function == CWheelMode::kNone)
        return nullptr;
    return node.FindSection(kLeftEditSection);
}

void TransportUnitPersonality::StopPlaybackAtCentre(CKyNodeQV2& node, CNodeSection& edit)
{
    // A function the controller does not have names nothing the wheel shows.
    const tString function = edit.GetEditFunctionName(kShuttleFunction);
    // Without the test for an empty name, a missing function would match a wheel mode whose name
    // is empty too, and playback would be stopped.
    if (function.empty() || ShownWheelMode(1).name != function)
        return;
    // Outside the transport edit mode the stop is an edit function selected twice, with a pause
    // between if the environment supplies one; in that mode it is a press and release of the stop
    // key.
    if (node.EditModeValue() != kEditModeTransport) {
        edit.SelectEditFunction(kStopFunction);
        if (environment_.pause)
            environment_.pause(kStopPauseMilliseconds);
        edit.SelectEditFunction(kStopFunction);
    } else if (CNodeSection* transport = node.FindSection(CSectionKeys::kTransport)) {
        transport->OnTransportKey(kStopTransportSwitch, true);
        transport->OnTransportKey(kStopTransportSwitch, false);
    }
}

int32_t TransportUnitPersonality::ShuttlePositionFor(int32_t u, int32_t value)
{
    const std::shared_ptr<SurfaceInfoTU> unit = UnitAt(u);
    const int32_t n = unit != nullptr ? int32_t(unit->GetUnitInfo().w[9]) : 0;
    // Also keeps zero out of the division below; the caller then moves the shuttle to position 0.
    if (n <= 0)
        return 0;
    const float t = 1 + (environment_.wheelSensitivity ? environment_.wheelSensitivity(2) : 0.0f);
    // At t = 1 the value passes at about its own size, at t = 0 at a tenth of it; above 1 the
    // factor starts from 1.5.
    const int64_t q = int64_t(std::trunc(t > 1 ? float(value) * 1.5f * t : float(value) * (0.9f * t + 0.1f)));
    // Half a position's width, added away from the centre so that the division rounds to the
    // nearest position. With n = 140 and t = 1, a value of 20 gives (10 + 20) * 7 / 140 = 1, and
    // -20 gives -1. A value of 0 takes the negative branch but still truncates to 0.
    const int64_t e = value > 0 ? n / 14 : -(n / 14);
    const int64_t p = ((e + q) * 7) / n;
    return int32_t(std::clamp<int64_t>(p, -kShuttleMaxPosition, kShuttleMaxPosition));
}

bool TransportUnitPersonality::OnShuttle(int32_t u, int32_t value)
{
    if (UnitAt(u) == nullptr)
        return false;
    // The wheel reports an absolute position, so movement is the difference from the last one. It
    // is stored before the function is looked at, so a later change of function does not see a
    // stale jump; OnShuttleStartStop reads it as well.
    const int32_t delta = value - lastShuttleValue_;
    lastShuttleValue_ = value;
    if (shuttleFunction_ == kFunctionEdit) {
        CKyNodeQV2* node = AttachedNode(kTransportSurface);
        if (node == nullptr)
            return false;
        int32_t d = ScaleWheelDelta(2, kFunctionEdit, delta);
        // In this mode the scaled d only tells whether to act; the amount sent is the change in
        // step number.
        if (node->EditModeValue() == kEditModeSteps && d != 0) {
            // In steps of an eighth of the range, counted from the centre
            // outwards on either side.
            const int32_t r = ShuttleRange() / 8;
            // A range not read yet, or one below 8, gives no usable step size, and zero would
            // break the division. With r = 25, a value of 10 is step 1, 30 is step 2 and -30 is
            // step -2; going from 10 to 30 thus turns the edit wheel by 1.
            if (r > 0) {
                const int32_t p = value / r + (value > 0 ? 1 : -1);
                d = p - shuttleStep_;
                shuttleStep_ = p;
            } else {
                d = 0;
            }
        }
        CNodeSection* edit = EditControlForWheel(*node, 1);
        if (edit == nullptr)
            return false;
        if (d != 0)
            edit->TurnEditWheel(d);
        // Tested apart from d, since a return to the centre must count even when scaling leaves no
        // whole step to send.
        if (value == 0 && node->AppKind().family != CAppKind::Family::Reruraz) {
            shuttleStep_ = 0;
            StopPlaybackAtCentre(*node, *edit);
        }
    } else if (shuttleFunction_ == kFunctionCustomKeys) {
        // Uses the absolute value, not delta, and needs no node.
        MoveShuttle(ShuttlePositionFor(u, value));
    } else if (shuttleFunction_ == kFunctionAssignableKnob) {
        // The focused node's, whether or not a node is attached to the
        // transport surface.
        CKyNodeManager* nodes = CKyNodeManager::Instance();
        CKyNodeQV2* focused = nodes != nullptr ? nodes->GetFocusedNode() : nullptr;
        if (focused == nullptr)
            return false;
        const int32_t d = ScaleWheelDelta(2, kFunctionAssignableKnob, delta);
        if (d == 0)
            return false;
        if (CNodeSection* knob = focused->FindSection(CSectionKeys::kAssignableKnob))
            knob->TurnAssignableKnob(d, ShuttleRange());
    } else if (shuttleFunction_ == kFunctionMonitor) {
        // The shuttle's monitor function looks on the monitor surface, whereas the jog's looks on
        // the transport surface.
        CKyNodeQV2* node = AttachedNode(kMonitorSurface);
        if (node == nullptr)
            return false;
        const int32_t d = ScaleWheelDelta(2, kFunctionMonitor, delta);
        if (d == 0)
            return false;
        if (CNodeSection* monitor = node->FindSection(CSectionKeys::kMonitor))
            monitor->TurnMonitorKnob(kMonitorMainLevel, d, ShuttleRange(), shuttleAcceleration_.get());
    }
    return false;
}

// Looks the key up afresh in unit 0, whichever unit the wheel event came from; null when the unit,
// its wheel section or the key is absent.
CQVSurfaceControlSmartSwitch* TransportUnitPersonality::WheelChild(int i) const
{
    const std::shared_ptr<SurfaceInfoTU> unit = UnitAt(0);
    const std::shared_ptr<CQV2SurfaceSectionTransportUnitWheel> section =
        unit != nullptr ? unit->GetWheelSection() : nullptr;
    return section != nullptr ? section->GetKey(i) : nullptr;
}

void TransportUnitPersonality::PressWheelChild(int i)
{
    CQVSurfaceControlSmartSwitch* key = WheelChild(i);
    if (key == nullptr)
        return;
    key->OnPress();
    // A key with a repeat frequency goes on repeating until ReleaseWheelChild stops it, so each
    // press here needs a release of the same index.
    if (key->GetRepeatFrequency(0) > 0)
        if (CAutoRepeatThread* repeat = CAutoRepeatThread::Instance())
            repeat->Start(key);
}

void TransportUnitPersonality::ReleaseWheelChild(int i)
{
    CQVSurfaceControlSmartSwitch* key = WheelChild(i);
    if (key == nullptr)
        return;
    key->OnRelease();
    if (key->GetRepeatFrequency(0) > 0)
        if (CAutoRepeatThread* repeat = CAutoRepeatThread::Instance())
            repeat->Stop(key);
}

// Holds down the key of the current position and taps a move key for each position crossed. From 2
// to -1 it releases the key of 2, presses that of -1, then taps 43, 44 and 31.
void TransportUnitPersonality::MoveShuttle(int32_t position)
{
    // An unchanged position leaves the held key as it is, without a second press.
    if (position == shuttlePosition_)
        return;
    // Must come before the loop, while shuttlePosition_ still names the key that is held.
    ReleaseWheelChild(shuttlePosition_ + kShuttlePositionKeyBase);
    PressWheelChild(position + kShuttlePositionKeyBase);
    while (shuttlePosition_ != position) {
        const int32_t to = shuttlePosition_ + (position > shuttlePosition_ ? 1 : -1);
        const int key = MoveKey(to, shuttlePosition_);
        if (key >= 0) {
            PressWheelChild(key);
            ReleaseWheelChild(key);
        }
        // Advancing one position at a time gives MoveKey the neighbouring pair it expects and ends
        // the loop.
        shuttlePosition_ = to;
    }
}

bool TransportUnitPersonality::OnJogStartStop(int32_t /*u*/, bool pressed)
{
    WheelStartStop(0, pressed);
    return false;
}

bool TransportUnitPersonality::OnShuttleStartStop(int32_t /*u*/, bool pressed)
{
    WheelStartStop(1, pressed);
    // MoveShuttle leaves the centre's key down after a return to 0, with no further move to
    // release it; letting go of the wheel there does so. Let go off centre, the key stays held.
    if (!pressed && lastShuttleValue_ == 0)
        ReleaseWheelChild(shuttlePosition_ + kShuttlePositionKeyBase);
    return false;
}

void TransportUnitPersonality::WheelStartStop(int32_t w, bool pressed)
{
    CKyNodeQV2* node = AttachedNode(kTransportSurface);
    if (node == nullptr)
        return;
    const int32_t function = w == 0 ? jogFunction_ : shuttleFunction_;
    if (function == kFunctionAssignableKnob) {
        if (CNodeSection* knob = node->FindSection(CSectionKeys::kAssignableKnob))
            knob->PushAssignableKnob(pressed);
        // Sent for press and release alike, even when the node has no such section.
        CKyNodeManager::NotifyIfPresent(-1, kEventAssignableKnob, 0, 0);
    } else if (function == kFunctionEdit && pressed) {
        // Only the press hands over the wheel's details: the pair from JogValues for the jog, the
        // range and 1 for the shuttle.
        if (CNodeSection* edit = EditControlForWheel(*node, w)) {
            const auto [first, second] = w == 0 ? JogValues() : std::pair<int32_t, int32_t>(ShuttleRange(), 1);
            edit->SetEditWheelDetails(uint16_t(first), uint16_t(second));
        }
    }
}
