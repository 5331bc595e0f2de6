// What the mix units show: the LEDs of the keys and knob cells and the
// motor faders.
#include "MixUnitPersonality.h"

#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlKnobCell.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/model/CQV2SurfaceSectionFader.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"

namespace {

// Accepts null, so callers can pass on a failed cast or an unknown key without a test of their
// own.
void SetSwitchLed(CQVSurfaceControlSwitch* key, bool on)
{
    if (key != nullptr && key->GetLed() != nullptr)
        key->GetLed()->Output(on, false, 0);
}

// An unknown section gives null, which SetSwitchLed ignores.
CQVSurfaceControlSwitch* KeyOf(const SurfaceInfoMU& unit, uint32_t section, int key)
{
    switch (section) {
        case SurfaceInfoMU::kNavSection:
            return unit.GetNavSwitch(key);
        case SurfaceInfoMU::kBankSection:
            return unit.GetBankSwitch(key);
        case SurfaceInfoMU::kMiscSection:
            return unit.GetMiscSwitch(key);
        default:
            return nullptr;
    }
}

// The knob-set managers' values of a cell's top and bottom switch LEDs,
// asked with the flags of a knob's own calls.
constexpr int32_t kCellTopLedValue = 4;
constexpr int32_t kCellBottomLedValue = 5;
constexpr uint32_t kCellLedFlags = 4096;

}  // namespace

// Writes to every mix unit, so the same key looks alike on all of them.
void MixUnitPersonality::SetKeyLeds(uint32_t section, int key, bool on)
{
    for (const std::shared_ptr<SurfaceInfoMU>& unit : MixUnits())
        if (unit != nullptr)
            SetSwitchLed(KeyOf(*unit, section, key), on);
}

// Keeps one mode key lit on all units. -1 means "no key known" and leaves both the LEDs and
// litModeKey_ as they are, so it can't be used to darken the keys.
void MixUnitPersonality::SetModeKeyLeds(int32_t key)
{
    if (key == -1)
        return;
    litModeKey_ = key;
    for (const std::shared_ptr<SurfaceInfoMU>& unit : MixUnits()) {
        if (unit == nullptr)
            continue;
        for (int other = kInsertsKey; other <= kPanKey; ++other)
            if (other != key)
                SetSwitchLed(unit->GetNavSwitch(other), false);
        SetSwitchLed(unit->GetNavSwitch(key), true);
    }
}

// Runs from a posted job, by which time the unit may be gone; then nothing is lit.
void MixUnitPersonality::SetModeKeyLed(const std::weak_ptr<SurfaceInfoMU>& unit, int32_t key, bool on)
{
    if (const std::shared_ptr<SurfaceInfoMU> live = unit.lock())
        SetSwitchLed(live->GetNavSwitch(key), on);
}

// Blinks the mode keys other than the held one, on the unit where it is held. The jobs copy what
// they need, since press is only a reference, and those still waiting are dropped by the next mode
// key event.
void MixUnitPersonality::BlinkRound(const MixModeKeyHold::Press& press, bool on)
{
    if (CKyNodeManager::Instance() == nullptr)
        return;
    for (int key = kInsertsKey; key <= kPanKey; ++key)
        if (key != press.key)
            blinkHelper_->Post([unit = press.unitObject, key, on] { SetModeKeyLed(unit, key, on); });
}

void MixUnitPersonality::UpdateChanLed()
{
    SetKeyLeds(kNavSection, kChanKey, channelMode_);
}

// The keys are darkened one by one because SetModeKeyLeds would light one of them. Resetting
// litModeKey_ records that no mode key is lit any more.
void MixUnitPersonality::OnNodeDeactivated()
{
    for (int key : {kInsertsKey, kEqKey, kAuxKey, kPanKey, kPageLeftKey, kPageRightKey, kChanKey})
        SetKeyLeds(kNavSection, key, false);
    litModeKey_ = -1;
}

void MixUnitPersonality::OnShiftChanged()
{
    const bool on = IsShiftLayerSet();
    SetKeyLeds(kMiscSection, kShiftLeftKey, on);
    SetKeyLeds(kMiscSection, kShiftRightKey, on);
}

// Ignores strips that belong to another type of unit. The value isn't used:
// ReturnFaderToApplication is given the section and strip only.
void MixUnitPersonality::UpdateStripFader(CKyNodeQV2* node, int32_t /*section*/, int32_t strip, int32_t /*value*/)
{
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    if (node == nullptr || list == nullptr || strip < 0)
        return;
    const QV2SurfaceList::UnitPtr unit = list->GetSurfaceAtStrip(strip);
    if (unit == nullptr || unit->GetType() != uint32_t(kUnitType))
        return;
    if (flip_) {
        // The knob shows the application's fader.
        RefreshStripDisplay(node, strip, kDisplayAppFader);
        return;
    }
    // A fader under the user's hand keeps where the hand puts it.
    if ((node->Banking().GetStripFlags(strip) & CNodeBanking::kFaderTouched) != 0)
        return;
    ReturnFaderToApplication(StripSection(node, strip, false), strip);
}

// strip is global; the unit's first strip turns it into a local one: with the first at 8, strip 11
// is local strip 3. The cell LEDs go dark here and are lit again by UpdateKnobCellLeds.
void MixUnitPersonality::RefreshStrip(int32_t strip)
{
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    if (list == nullptr || strip < 0)
        return;
    const auto unit = std::dynamic_pointer_cast<SurfaceInfoMU>(list->GetSurfaceAtStrip(strip));
    if (unit == nullptr)
        return;
    const int first = list->GetStripOffsetOf(unit->GetMACAddress());
    if (first < 0 || strip < first)
        return;
    const int local = strip - first;
    for (int k : {SurfaceInfoMU::kCellTopSwitch, SurfaceInfoMU::kCellBottomSwitch})
        SetSwitchLed(dynamic_cast<CQVSurfaceControlSwitch*>(unit->GetKnobCellSwitch(local, k)), false);
    // Flipped, the fader shows a knob cell, which the knob refresh puts
    // back; else it goes straight to the strip's position.
    if (!flip_)
        UnitStrips::ResetStripForRefresh(*this, strip);
    else if (const std::shared_ptr<CQV2SurfaceSectionFader>& faders = GetFaderSection())
        faders->ResetStrip(strip);
}

void MixUnitPersonality::RefreshStripDisplay(CKyNodeQV2* node, int32_t g, int32_t item)
{
    // The channel's views hear it on the channel's signal; a channel that
    // is none, or a disengaged clutch, draws nothing.
    if (node != nullptr)
        node->Banking().FireChannelSignal(g, item, g, 0);
}

// Expects an unmapped cell and maps it here; a caller that passed a mapped one would have it
// mapped twice. A strip outside the mix units is skipped before the manager is asked.
void MixUnitPersonality::UpdateKnobCellLeds(int32_t g, CKyKnobSetManager& manager, CStripContext& context, int32_t cell)
{
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    if (list == nullptr || list->GlobalToLocalStrip(g, kUnitType) < 0)
        return;
    const int32_t mapped = MapCellIndex(&manager, context, cell, false);
    SetKnobCellSwitchLed(g, kCellItemBottomLed,
                         manager.GetItemValue(&context, kCellBottomLedValue, mapped, kCellLedFlags) != 0);
    SetKnobCellSwitchLed(g, kCellItemTopLed,
                         manager.GetItemValue(&context, kCellTopLedValue, mapped, kCellLedFlags) != 0);
}

void MixUnitPersonality::SetKnobCellSwitchLed(int32_t g, int32_t item, bool on)
{
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    if (list == nullptr || g < 0 || list->GlobalToLocalStrip(g, kUnitType) < 0)
        return;
    const auto unit = std::dynamic_pointer_cast<SurfaceInfoMU>(list->GetSurfaceAtStrip(g));
    const int first = unit != nullptr ? list->GetStripOffsetOf(unit->GetMACAddress()) : -1;
    // Makes sure the strip lies on this unit before its local number is used: with first at 8, g
    // must be from 8 up to 8 + kStripsPerUnit - 1.
    if (first < 0 || g < first || g - first >= kStripsPerUnit)
        return;
    // Any item other than the bottom LED is taken as the top one.
    const int k = item == kCellItemBottomLed ? SurfaceInfoMU::kCellBottomSwitch : SurfaceInfoMU::kCellTopSwitch;
    SetSwitchLed(dynamic_cast<CQVSurfaceControlSwitch*>(unit->GetKnobCellSwitch(g - first, k)), on);
}
