// The node's automation read-all and write-all state: the system section's
// paired switches, toggled together by the banking.
#include <utility>

#include "client/KyPrimitiveControl.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

// On means that both switches of the pair are on. A missing system section counts as off.
bool CKyNodeQV2::IsReadWriteAllOn() const
{
    KyScopedLock held(KyGlobalAppLock());
    const CKySurfaceQV2System* system = SystemSection();
    if (system == nullptr)
        return false;
    const auto on = [system](int index) {
        KyPrimitiveControl* state = system->SwitchState(index);
        uint16_t value = 0;
        // A switch without a state control or with a failed read counts as off; after a good read,
        // any index other than 0 is on.
        return state != nullptr && state->GetCurrentIndex(value) == 0 && value != 0;
    };
    return on(CKySurfaceQV2System::kPairFirstSwitch) && on(CKySurfaceQV2System::kPairSecondSwitch);
}

void CKyNodeQV2::ToggleReadWriteAll()
{
    banking_->ToggleSystemPair();
}

void CKyNodeQV2::NotifyReadWriteAllChanged()
{
    attention_->FireSystemSwitchChanged();
}

// Listeners are registered with attention_, the same object through which
// NotifyReadWriteAllChanged fires, so that call is what reaches them.
CNodeEventConnection CKyNodeQV2::ConnectReadWriteAllChanged(std::function<void()> listener)
{
    return attention_->ConnectSystemSwitchChanged(std::move(listener));
}
