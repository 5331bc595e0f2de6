// The mix unit's global keys: bank and nudge, the shift keys and the
// application key.
#include "surfaceapp/personalities/MixUnitPersonality.h"

#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/personality/ShiftState.h"

bool MixUnitPersonality::OnBankKey(int32_t /*u*/, int32_t dir, bool pressed)
{
    // While the application key is held the bank keys step through the
    // applications instead.
    if (IsApplicationSwitcherActive()) {
        if (pressed)
            StepApplicationSwitcher(dir >= 1 ? 1 : 0);
        return true;
    }
    CKyNodeQV2* node = GetNode();
    if (node == nullptr)
        return true;
    if (IsShiftLayerSet()) {
        if (dir < 0)
            node->Banking().BankHome(*this, pressed);
        else if (dir > 0)
            node->Banking().BankEnd(*this, pressed);
        return true;
    }
    node->Banking().BankPage(*this, dir >= 1, pressed);
    return true;
}

bool MixUnitPersonality::OnNudgeKey(int32_t /*u*/, int32_t dir, bool pressed)
{
    CKyNodeQV2* node = GetNode();
    if (node == nullptr || IsShiftLayerSet())
        return true;
    node->Banking().BankStep(*this, dir >= 1, pressed);
    return true;
}

bool MixUnitPersonality::OnShiftKey(int32_t /*u*/, int32_t dir, bool pressed)
{
    const int event = pressed ? (dir < 0 ? LatchState::kFirstDown : LatchState::kSecondDown)
                              : (dir < 0 ? LatchState::kFirstUp : LatchState::kSecondUp);
    if (UpdateShiftLatch(event))
        ApplyShiftLayer();
    return true;
}

bool MixUnitPersonality::OnApplicationKey(int32_t /*u*/, bool pressed)
{
    if (SetApplicationSwitcher(pressed))
        SetKeyLeds(kMiscSection, kApplicationKey, pressed);
    return true;
}
