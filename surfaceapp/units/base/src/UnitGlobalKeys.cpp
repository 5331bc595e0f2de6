/*
 * Routes the keys that units have in common to the node, the application switcher or the shift
 * latch. BankKey, NudgeKey and the rest look at the global modifier state first, which ShiftKey
 * itself changes through ApplyShiftLayer. The functions that return a value answer true even when
 * there is no node, so the key counts as handled.
 */
#include "surfaceapp/units/base/UnitGlobalKeys.h"

#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/SurfacePersonality.h"

namespace UnitGlobalKeys {

bool BankKey(SurfacePersonality& personality, int32_t dir, bool pressed)
{
    // While the application key is held the bank keys step through the
    // applications instead.
    if (IsApplicationSwitcherActive()) {
        // Only the press steps, but the release is swallowed too and does not reach the banking.
        if (pressed)
            SurfacePersonality::StepApplicationSwitcher(dir >= 1 ? 1 : 0);
        return true;
    }
    CKyNodeQV2* node = personality.GetNode();
    if (node == nullptr)
        return true;
    if (IsShiftLayerSet()) {
        // Direction 0 does nothing with the shift layer, while BankPage below treats it as
        // backwards.
        if (dir < 0)
            node->Banking().BankHome(personality, pressed);
        else if (dir > 0)
            node->Banking().BankEnd(personality, pressed);
        return true;
    }
    node->Banking().BankPage(personality, dir >= 1, pressed);
    return true;
}

namespace {

// The node group whose node drives the transport.
constexpr int32_t kTransportGroup = 2;

// With the shift layer the nudge keys are the system section's nudge
// switches: the pair the node also toggles together.
constexpr int kNudgeSwitches[] = {CKySurfaceQV2System::kPairFirstSwitch, CKySurfaceQV2System::kPairSecondSwitch};

}  // namespace

bool NudgeKey(SurfacePersonality& personality, int32_t dir, bool pressed)
{
    CKyNodeQV2* node = personality.GetNode();
    if (node == nullptr)
        return true;
    if (IsShiftLayerSet()) {
        // Direction 1 and up picks the second switch of the pair, anything lower the first. A
        // release is passed on as 0.
        if (CKySurfaceQV2System* system = node->SystemSection())
            CycleSwitchState(system->SwitchState(kNudgeSwitches[dir >= 1 ? 1 : 0]), pressed ? kCyclePressed : 0);
        return true;
    }
    node->Banking().BankStep(personality, dir >= 1, pressed);
    return true;
}

bool FootSwitch(SurfacePersonality& personality, bool pressed)
{
    if (CKyNodeQV2* node = personality.GetNode())
        node->Banking().TransportButtonsMode(pressed);
    return true;
}

// Uses the node of the transport group, not the personality's own. If the manager, the node or its
// section is absent, the key has no effect.
void TransportSwitch(int32_t id, bool pressed)
{
    CKyNodeManager* manager = CKyNodeManager::Instance();
    CKyNodeQV2* node = manager != nullptr ? manager->GetNodeForSurface(kTransportGroup) : nullptr;
    if (CNodeSection* transport = node != nullptr ? node->FindSection("Transport") : nullptr)
        transport->OnTransportKey(id, pressed);
}

bool ShiftKey(SurfacePersonality& personality, int32_t dir, bool pressed)
{
    // A negative direction means the first shift key, any other the second; a press with -1 gives
    // kFirstDown. The layer is applied only when the latch reports a change, which spares the
    // broadcast otherwise.
    const int event = pressed ? (dir < 0 ? LatchState::kFirstDown : LatchState::kSecondDown)
                              : (dir < 0 ? LatchState::kFirstUp : LatchState::kSecondUp);
    if (UpdateShiftLatch(event))
        personality.ApplyShiftLayer();
    return true;
}

}  // namespace UnitGlobalKeys
