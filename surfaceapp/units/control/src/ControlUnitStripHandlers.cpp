// The control unit's channel strips and screen knobs: faders (move and
// touch) and strip switches on the node's channel strips; the screen knobs
// and the knob cells the screen shows on the selected strip's knob sets.
#include "ControlUnitPersonality.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "surfaceapp/knobsets/CKyKnobSetManager.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/StripKnobSets.h"
#include "surfaceapp/units/base/UnitStrips.h"

// A negative result stands for no strip; OnFaderTouch tests for it, the other handlers pass it on
// as it is.
int32_t ControlUnitPersonality::GlobalStrip(int32_t u, int32_t k) const
{
    return UnitStrips::GlobalStrip(Units(), *this, u, k);
}

// The value is dropped when no section of this unit serves strip g.
void ControlUnitPersonality::SetStripFaderValue(CKyNodeQV2* node, int32_t g, int32_t value)
{
    if (CKySurfaceQV2ChanStrip* section = UnitStrips::StripSection(*this, node, g, false))
        section->SetFaderPosition(g, value);
}

bool ControlUnitPersonality::OnFaderMove(int32_t u, int32_t k, int32_t value)
{
    // Shift held makes the faders stand still; a latched shift does not.
    if (UnitStrips::ShiftHeld())
        return true;
    SetStripFaderValue(GetNode(), GlobalStrip(u, k), value);
    return true;
}

// A touch is recorded in the node's banking first, then told to the strip's section, and then may
// move the fader to zero dB. A release records the same two things and hands the fader back to the
// application's value.
bool ControlUnitPersonality::OnFaderTouch(int32_t u, int32_t k, bool touched)
{
    CKyNodeQV2* node = GetNode();
    const int32_t g = GlobalStrip(u, k);
    if (node == nullptr || g < 0)
        return true;
    // Set even when no section is found below, so the banking knows of the touch in either case.
    node->Banking().SetStripFlags(g, CNodeBanking::kFaderTouched, touched);
    CKySurfaceQV2ChanStrip* section = UnitStrips::StripSection(*this, node, g, false);
    if (section != nullptr)
        section->SetFaderTouch(g, touched);
    if (touched) {
        // The hook is optional: an empty one counts as no. It is asked while shift is held, on the
        // touch and not on the release.
        if (UnitStrips::ShiftHeld() && environment_.zeroDbOnShiftTouch && environment_.zeroDbOnShiftTouch()) {
            // The worker waits: the touch reaches the application first.
            waitClock_->SleepUntil(waitClock_->NowMicroseconds() + UnitStrips::kShiftTouchWaitMicroseconds);
            // Looks the section up again from g, so the one found before the wait is not relied on
            // after it.
            SetStripFaderValue(node, g, UnitStrips::kZeroDbPosition);
        }
        return true;
    }
    // Back to the application's value, which the touch kept from the fader.
    UnitStrips::ReturnFaderToApplication(*this, section, g);
    return true;
}

bool ControlUnitPersonality::OnStripOn(int32_t u, int32_t k, bool pressed)
{
    if (IsShiftLayerSet())
        return true;
    const int32_t g = GlobalStrip(u, k);
    if (CKySurfaceQV2ChanStrip* section = UnitStrips::StripSection(*this, GetNode(), g, false))
        section->OnStripSwitch(g, UnitStrips::kSwitchOn, pressed);
    return true;
}

bool ControlUnitPersonality::OnStripSolo(int32_t u, int32_t k, bool pressed)
{
    // In the shift layer a solo switch never reaches its strip. Only a press counts, so one press
    // and release toggles the hold once, not twice. k is the strip's place within its unit, so the
    // first strip of whichever unit u sent the event does this.
    if (IsShiftLayerSet()) {
        // The first strip holds the faders still, and lets them go with
        // every fader sent once.
        if (k == 0 && pressed)
            UnitStrips::ToggleFaderOutputHold();
        return true;
    }
    const int32_t g = GlobalStrip(u, k);
    if (CKySurfaceQV2ChanStrip* section = UnitStrips::StripSection(*this, GetNode(), g, false))
        section->OnStripSwitch(g, UnitStrips::kSwitchSolo, pressed);
    return true;
}

// Unlike OnStripOn and OnStripSolo, record and select make no shift test here; UnitStrips gets the
// event in both layers.
bool ControlUnitPersonality::OnStripRecord(int32_t u, int32_t k, bool pressed)
{
    UnitStrips::StripRecord(*this, GlobalStrip(u, k), pressed);
    return true;
}

bool ControlUnitPersonality::OnStripSelect(int32_t u, int32_t k, bool pressed)
{
    UnitStrips::StripSelect(*this, GlobalStrip(u, k), pressed);
    return true;
}

// The reported value is not used: the fader is made to follow the application through UnitStrips,
// from node and strip alone.
void ControlUnitPersonality::UpdateStripFader(CKyNodeQV2* node, int32_t /*section*/, int32_t strip, int32_t /*value*/)
{
    UnitStrips::FollowApplicationFader(*this, Units(), node, strip);
}

// Screen knobs.

bool ControlUnitPersonality::OnLcdKnobTurn(int32_t u, int32_t k, int32_t delta, uint32_t time)
{
    // The contexts lie in one flat list, kContextsPerUnit for each unit, so unit 1's knob 2 is
    // entry kContextsPerUnit + 2. The sign tests below are needed as well as the size test: for u
    // = 1 and k = -1 the sum wraps round to kContextsPerUnit - 1, an entry of unit 0.
    const size_t index = size_t(u) * kContextsPerUnit + size_t(k);
    CKnobAccelerationContext* acceleration =
        u >= 0 && k >= 0 && index < AccelerationContexts().size() ? AccelerationContexts()[index].get() : nullptr;
    // Stamped before the turn, because TurnKnob gets this same context. Without a context the turn
    // still goes through, with a null one.
    if (acceleration != nullptr)
        acceleration->timeStamp = time;
    if (CKyKnobSetManager* manager = SelectedManager())
        manager->TurnKnob(context_.get(), k, delta, acceleration, true, kKnobTurnFlags);
    return true;
}

// The unit is ignored: a screen knob acts on the selected strip's knob set, by its position k.
bool ControlUnitPersonality::OnLcdKnobTouch(int32_t /*u*/, int32_t k, bool touched)
{
    if (CKyKnobSetManager* manager = SelectedManager())
        manager->SetKnobTouched(context_.get(), k, touched, 0);
    return true;
}

bool ControlUnitPersonality::OnLcdKnobPress(int32_t /*u*/, int32_t k, bool pressed)
{
    CKyKnobSetManager* manager = SelectedManager();
    if (manager == nullptr)
        return true;
    manager->PressFirstSwitch(context_.get(), k, pressed, kKnobPressFlags);
    // Comes after the press and reads the configuration mode anew, so the LEDs show the mode as
    // the press left it.
    UpdatePageLeds(context_->ConfigurationMode());
    return true;
}

// What the screen shows and reports of the knob cells.

void ControlUnitPersonality::OnStripValueChanged(CKyNodeQV2* node, const CStripUpdate& values)
{
    const int32_t q = values[kUpdateStrip];
    const int32_t value = values[kUpdateValue];
    // A null node gives a null strip, so the return below also guards the later uses of node.
    const CNodeBanking::StripPtr strip = node != nullptr ? node->Banking().GetChanStrip(q) : nullptr;
    if (strip == nullptr || strip != GetSelectedStrip())
        return;
    // A knob cell's item of the shown knob set changed (30: all of it): the
    // screen's cell at that position reads it again.
    const int32_t role = values[kUpdateRole];
    // This send carries 0 where the sends below carry the strip q. Both ends of the role range are
    // included.
    if (role >= kFirstCellRole && role <= CKyKnobSetManager::kKnobDisplayItem)
        node->SendKnobValue(0, role, value, 0);
    const std::optional<CKyNodeQV2::KnobRecord> record = node->GetKnobRecord(q);
    if (!record.has_value())
        return;
    // A negative cell means the recorded knob belongs to no knob cell, so the value goes out
    // unmapped.
    if (record->cell < 0) {
        node->SendKnobValue(q, record->control, value, record->extra);
        return;
    }
    CKyKnobSetManager* manager =
        StripKnobSets::Of(strip->section != nullptr ? strip->section->ChannelStrip() : nullptr);
    int32_t mapped = 0;
    // When the manager cannot map the value nothing is sent, rather than a zero from the initial
    // value.
    if (manager != nullptr && manager->MapCellValue(context_.get(), record->cell, value, mapped))
        node->SendKnobValue(q, record->control, mapped, record->extra);
}

// Each missing link, be it node, strip or section, ends in a lookup with null; the callers here
// all test the result for null.
CKyKnobSetManager* ControlUnitPersonality::ManagerOfStrip(int32_t q) const
{
    CKyNodeQV2* node = GetNode();
    const CNodeBanking::StripPtr strip = node != nullptr ? node->Banking().GetChanStrip(q) : nullptr;
    return StripKnobSets::Of(strip != nullptr && strip->section != nullptr ? strip->section->ChannelStrip() : nullptr);
}

// For a top switch whose cell can be paired, the value tells whether the peer is shown: 1 if so,
// else 0. Top switches that cannot be paired, and the other items, take the manager's own value;
// without a manager it is 0.
int32_t ControlUnitPersonality::GetItemValue(int32_t q, int32_t what, int32_t cell)
{
    CKyKnobSetManager* manager = ManagerOfStrip(q);
    if (manager == nullptr)
        return 0;
    bool pairable = false;
    bool peerShown = false;
    if (what == kItemTopSwitch && manager->GetPeerState(context_, cell, pairable, peerShown) && pairable)
        return peerShown ? 1 : 0;
    return manager->GetItemValue(context_.get(), what, cell, what == kItemTopSwitch ? kTopSwitchItemFlags : 0);
}

tString ControlUnitPersonality::GetItemText(int32_t q, int32_t what, int32_t cell)
{
    tString text;
    if (CKyKnobSetManager* manager = ManagerOfStrip(q))
        manager->GetItemText(text, context_.get(), what, cell, 0);
    return text;
}

tString ControlUnitPersonality::SelectedKnobSetText(int32_t what, int32_t cell)
{
    // Held from the lookup of the selected manager until its text is read, so both steps fall
    // under one hold of the application lock.
    KyScopedLock held(KyGlobalAppLock());
    tString text;
    if (CKyKnobSetManager* manager = SelectedManager())
        manager->GetItemText(text, context_.get(), what, cell, 0);
    return text;
}

// The top switch is the manager's second and the bottom one its third; the first is the knob press
// of OnLcdKnobPress. Other items are ignored.
void ControlUnitPersonality::KnobCellSwitch(int32_t q, int32_t what, int32_t cell, bool pressed)
{
    CKyKnobSetManager* manager = ManagerOfStrip(q);
    if (manager == nullptr)
        return;
    if (what == kItemTopSwitch)
        manager->PressSecondSwitch(context_.get(), cell, pressed, 0);
    else if (what == kItemBottomSwitch)
        manager->PressThirdSwitch(context_.get(), cell, pressed, 0);
}

void ControlUnitPersonality::OnKnobCellSwitch(int32_t q, int32_t what, int32_t cell, bool pressed)
{
    if (cellSwitchHelper_->IsQueueThread()) {
        KnobCellSwitch(q, what, cell, pressed);
        return;
    }
    // Another thread never blocks: the worker runs it later, while the
    // personality exists.
    cellSwitchHelper_->Post([weak = weak_from_this(), q, what, cell, pressed] {
        if (const std::shared_ptr<ControlUnitPersonality> self = weak.lock())
            self->KnobCellSwitch(q, what, cell, pressed);
    });
}

void ControlUnitPersonality::OnSelectedStripChanged(CNodeSection* oldStrip, CNodeSection* newStrip, uint32_t /*flags*/)
{
    CKyKnobSetManager* before = StripKnobSets::Of(oldStrip != nullptr ? oldStrip->ChannelStrip() : nullptr);
    CKyKnobSetManager* after = StripKnobSets::Of(newStrip != nullptr ? newStrip->ChannelStrip() : nullptr);
    // Two null strips are not taken as the same strip; they fall through, find no managers and
    // change nothing.
    if (oldStrip != nullptr && oldStrip == newStrip) {
        // The same strip again: its selection is made again as it stands.
        if (after != nullptr) {
            std::vector<uint8_t> toggles;
            int32_t page = 0;
            const std::string key = after->GetContextPosition(context_.get(), toggles, page);
            after->GoToKnobCell(context_.get(), key, context_->ConfigurationMode(), context_->knobFlags, page,
                                kSelectFlags);
        }
        return;
    }
    // The strip left lets the selection go; the one selected takes it on.
    std::string key;
    std::vector<uint8_t> toggles;
    int32_t page = 0;
    if (before != nullptr) {
        // Read before the empty key below clears the position. Going from strip A to strip B, A's
        // key, toggles and page are carried over, so B opens at the place A was showing.
        key = before->GetContextPosition(context_.get(), toggles, page);
        before->GoToKnobCell(context_.get(), std::string(), false, {}, 0, kLeaveFlags);
        before->ResetKnobStates();
    }
    // With no strip left behind, key is still empty and page 0, and the toggles come from the
    // context's own knob flags.
    if (after != nullptr)
        after->GoToKnobCell(context_.get(), key, false, before != nullptr ? toggles : context_->knobFlags, page,
                            kSelectFlags);
}
