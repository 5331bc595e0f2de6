// The mix unit's strip handlers: faders (move and touch) and the four
// strip switches.
#include "MixUnitPersonality.h"
#include "surfaceapp/units/base/UnitStrips.h"

#include <iterator>

#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/UnitGlobalKeys.h"

bool MixUnitPersonality::ShiftHeld() const
{
    return UnitStrips::ShiftHeld();
}

void MixUnitPersonality::DriveFader(CKyNodeQV2* node, int32_t g, int32_t value)
{
    if (flip_) {
        DriveKnobCellFromFader(node, g, value);
        return;
    }
    if (CKySurfaceQV2ChanStrip* section = StripSection(node, g, false))
        section->SetFaderPosition(g, value);
}

void MixUnitPersonality::TouchFader(CKyNodeQV2* node, int32_t g, bool touched)
{
    if (flip_) {
        TouchKnobCell(node, g, touched);
        return;
    }
    if (CKySurfaceQV2ChanStrip* section = StripSection(node, g, false))
        section->SetFaderTouch(g, touched);
}

bool MixUnitPersonality::OnFaderMove(int32_t u, int32_t s, int32_t value)
{
    // Shift held makes the faders stand still; a latched shift does not.
    if (ShiftHeld())
        return true;
    CKyNodeQV2* node = GetNode();
    if (node == nullptr)
        return true;
    DriveFader(node, GlobalStrip(u, s), value);
    return true;
}

bool MixUnitPersonality::OnFaderTouch(int32_t u, int32_t s, bool touched)
{
    CKyNodeQV2* node = GetNode();
    if (node == nullptr)
        return true;
    const int32_t g = GlobalStrip(u, s);
    node->Banking().SetStripFlags(g, CNodeBanking::kFaderTouched, touched);
    TouchFader(node, g, touched);
    if (touched) {
        if (ShiftHeld() && environment_.zeroDbOnShiftTouch && environment_.zeroDbOnShiftTouch()) {
            // The worker waits: the touch reaches the application first.
            waitClock_->SleepUntil(waitClock_->NowMicroseconds() + kShiftTouchWaitMicroseconds);
            DriveFader(node, g, kZeroDbPosition);
        }
        return true;
    }
    // Back to the application's value, which the touch kept from the fader.
    ReturnFaderToApplication(StripSection(node, g, false), g);
    return true;
}

void MixUnitPersonality::ReturnFaderToApplication(CKySurfaceQV2ChanStrip* section, int32_t g)
{
    UnitStrips::ReturnFaderToApplication(*this, section, g);
}

namespace {

// With the shift layer, "On" and "Solo" of the last four strips of a unit
// are transport keys: the transport switch of each, from strip 4 on.
constexpr int32_t kFirstTransportStrip = 4;
constexpr int32_t kShiftedOnSwitches[] = {11, 7, 5, 8};
constexpr int32_t kShiftedSoloSwitches[] = {13, 12, 6, 4};

// The transport switch of strip s's key, -1 for a strip with none.
int32_t ShiftedTransportSwitch(const int32_t (&switches)[4], int32_t s)
{
    const int32_t at = s - kFirstTransportStrip;
    return at >= 0 && at < int32_t(std::size(switches)) ? switches[at] : -1;
}

}  // namespace

bool MixUnitPersonality::OnStripOn(int32_t u, int32_t s, bool pressed)
{
    if (IsShiftLayerSet()) {
        if (const int32_t id = ShiftedTransportSwitch(kShiftedOnSwitches, s); id >= 0)
            UnitGlobalKeys::TransportSwitch(id, pressed);
        return true;
    }
    CKyNodeQV2* node = GetNode();
    if (node == nullptr)
        return true;
    const int32_t g = GlobalStrip(u, s);
    if (CKySurfaceQV2ChanStrip* section = StripSection(node, g, false))
        section->OnStripSwitch(g, kSwitchOn, pressed);
    return true;
}

bool MixUnitPersonality::OnStripSolo(int32_t u, int32_t s, bool pressed)
{
    if (IsShiftLayerSet()) {
        if (const int32_t id = ShiftedTransportSwitch(kShiftedSoloSwitches, s); id >= 0) {
            UnitGlobalKeys::TransportSwitch(id, pressed);
            return true;
        }
        // Strip 0 holds the faders still, and lets them go with every
        // fader sent once.
        if (s == 0 && pressed)
            UnitStrips::ToggleFaderOutputHold();
        return true;
    }
    CKyNodeQV2* node = GetNode();
    const int32_t g = GlobalStrip(u, s);
    if (CKySurfaceQV2ChanStrip* section = StripSection(node, g, false))
        section->OnStripSwitch(g, kSwitchSolo, pressed);
    return true;
}

bool MixUnitPersonality::OnStripRecord(int32_t u, int32_t s, bool pressed)
{
    UnitStrips::StripRecord(*this, GlobalStrip(u, s), pressed);
    return true;
}

bool MixUnitPersonality::OnStripSelect(int32_t u, int32_t s, bool pressed)
{
    const int32_t g = GlobalStrip(u, s);
    if (IsShiftLayerSet()) {
        // The strip's assignment in the settings window.
        if (pressed && g >= 0)
            ShowAssignPage(g);
        return true;
    }
    UnitStrips::StripSelect(*this, g, pressed);
    return true;
}
