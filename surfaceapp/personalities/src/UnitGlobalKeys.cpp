#include "surfaceapp/personalities/UnitGlobalKeys.h"

#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/personality/ShiftState.h"
#include "surfaceapp/personality/SurfacePersonality.h"

namespace UnitGlobalKeys {

bool BankKey(SurfacePersonality& personality, int32_t dir, bool pressed)
{
    // While the application key is held the bank keys step through the
    // applications instead.
    if (IsApplicationSwitcherActive()) {
        if (pressed)
            SurfacePersonality::StepApplicationSwitcher(dir >= 1 ? 1 : 0);
        return true;
    }
    CKyNodeQV2* node = personality.GetNode();
    if (node == nullptr)
        return true;
    if (IsShiftLayerSet()) {
        if (dir < 0)
            node->Banking().BankHome(personality, pressed);
        else if (dir > 0)
            node->Banking().BankEnd(personality, pressed);
        return true;
    }
    node->Banking().BankPage(personality, dir >= 1, pressed);
    return true;
}

bool NudgeKey(SurfacePersonality& personality, int32_t dir, bool pressed)
{
    CKyNodeQV2* node = personality.GetNode();
    if (node == nullptr || IsShiftLayerSet())
        return true;
    node->Banking().BankStep(personality, dir >= 1, pressed);
    return true;
}

bool ShiftKey(SurfacePersonality& personality, int32_t dir, bool pressed)
{
    const int event = pressed ? (dir < 0 ? LatchState::kFirstDown : LatchState::kSecondDown)
                              : (dir < 0 ? LatchState::kFirstUp : LatchState::kSecondUp);
    if (UpdateShiftLatch(event))
        personality.ApplyShiftLayer();
    return true;
}

}  // namespace UnitGlobalKeys
