/*
 * Connects a unit's physical strips with the channel strips of the node: it turns local strip
 * numbers into global ones, finds the section behind a global strip and drives faders and strip
 * switches through it. A negative number means no strip, and the helpers take it without acting.
 * Refreshing and following both leave a touched fader alone and otherwise end in
 * ReturnFaderToApplication.
 */
#include "surfaceapp/units/base/UnitStrips.h"

#include <memory>

#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/model/CQV2SurfaceSectionFader.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/units/base/LatchState.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/SurfacePersonality.h"

namespace UnitStrips {

// With 8 strips per unit, strip 3 of unit 1 is number 11 among the units of its type, which the
// list then turns into a global number. A strip number of 8 is refused, as it would land on the
// next unit.
int32_t GlobalStrip(const QV2SurfaceList* list, const SurfacePersonality& personality, int32_t u, int32_t s)
{
    const int32_t perUnit = personality.GetStripsPerUnit();
    if (list == nullptr || u < 0 || s < 0 || s >= perUnit)
        return -1;
    return list->LocalToGlobalStrip(uint32_t(personality.GetUnitType()), u * perUnit + s);
}

CKySurfaceQV2ChanStrip* StripSection(CUnitPersonality& personality, CKyNodeQV2* node, int32_t g, bool substitute)
{
    if (node == nullptr || g < 0)
        return nullptr;
    const CNodeBanking::StripPtr strip = node->Banking().GetStripForChannel(&personality, g, substitute, 0);
    return strip != nullptr && strip->section != nullptr ? strip->section->ChannelStrip() : nullptr;
}

// Tells whether a shift key is in one of the two held states. This is a separate question from
// IsShiftLayerSet, which reports the layer.
bool ShiftHeld()
{
    const uint32_t state = ShiftLatch().State();
    return state == LatchState::kFirstHeld || state == LatchState::kSecondHeld;
}

bool ZeroDbOnShiftTouchSetting()
{
    return CDeravuSettings::CurrentBool(CDeravuSettings::kZeroDbOnShiftTouch);
}

// Sends the fader to the position its channel strip holds. Without a section, a fader section or a
// strip at that number nothing moves.
void ReturnFaderToApplication(const SurfacePersonality& personality, CKySurfaceQV2ChanStrip* section, int32_t g)
{
    const std::shared_ptr<CQV2SurfaceSectionFader>& faders = personality.GetFaderSection();
    if (section == nullptr || faders == nullptr || g < 0)
        return;
    if (CQVSurfaceControlFaderStrip* strip = faders->GetStrip(g))
        strip->GetFader()->OutputPosition(section->GetFaderPosition());
}

void ResetStripForRefresh(SurfacePersonality& personality, int32_t g)
{
    const std::shared_ptr<CQV2SurfaceSectionFader>& faders = personality.GetFaderSection();
    if (faders == nullptr || g < 0)
        return;
    // LEDs and meters are reset even when the fader is touched; the touch only protects the fader
    // position.
    faders->ResetStripLedsAndMeters(g);
    CKyNodeQV2* node = personality.GetNode();
    if (node != nullptr && (node->Banking().GetStripFlags(g) & CNodeBanking::kFaderTouched) != 0)
        return;
    // Substitution is off, so a strip without a channel of its own gives null and its fader goes
    // to 0 below. The same happens without a node.
    if (CKySurfaceQV2ChanStrip* section = StripSection(personality, node, g, false)) {
        ReturnFaderToApplication(personality, section, g);
        return;
    }
    if (CQVSurfaceControlFaderStrip* strip = faders->GetStrip(g))
        strip->GetFader()->OutputPosition(0);
}

void FollowApplicationFader(SurfacePersonality& personality, const QV2SurfaceList* list, CKyNodeQV2* node, int32_t g)
{
    if (node == nullptr || list == nullptr || g < 0)
        return;
    const QV2SurfaceList::UnitPtr unit = list->GetSurfaceAtStrip(g);
    // Global numbers run across unit types, so a strip on another type of unit is left to that
    // type's personality.
    if (unit == nullptr || unit->GetType() != uint32_t(personality.GetUnitType()))
        return;
    // A fader under the user's hand keeps where the hand puts it.
    if ((node->Banking().GetStripFlags(g) & CNodeBanking::kFaderTouched) != 0)
        return;
    // Unlike ResetStripForRefresh, a missing section leaves the fader where it stands.
    ReturnFaderToApplication(personality, StripSection(personality, node, g, false), g);
}

void ToggleFaderOutputHold()
{
    CSurfaceHWAdapter& adapter = CSurfaceHWAdapter::Current();
    adapter.HoldFaderOutput(!adapter.IsFaderOutputHeld());
    // Sent after the switch, so listeners that ask the adapter read the new state.
    CKyNodeManager::NotifyIfPresent(-1, kEventFaderOutputToggled, 0, 0);
}

void StripRecord(SurfacePersonality& personality, int32_t g, bool pressed)
{
    if (CKySurfaceQV2ChanStrip* section = StripSection(personality, personality.GetNode(), g, false))
        section->OnStripSwitch(g, IsShiftLayerSet() ? kSwitchRecordShifted : kSwitchRecord, pressed);
}

void StripSelect(SurfacePersonality& personality, int32_t g, bool pressed)
{
    // Select has no shifted function, so both press and release are ignored with the shift layer,
    // whereas StripRecord changes to another switch.
    if (IsShiftLayerSet())
        return;
    if (CKySurfaceQV2ChanStrip* section = StripSection(personality, personality.GetNode(), g, false))
        section->OnStripSwitch(g, kSwitchSelect, pressed);
}

}  // namespace UnitStrips
